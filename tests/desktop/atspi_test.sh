#!/usr/bin/env bash
# Runs atspi_check.py with a private D-Bus session (which starts the
# accessibility bus on demand) and an X server of its own.
# Usage: atspi_test.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NO_AT_BRIDGE=0 GTK_MODULES=
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# The program's sounds go nowhere: the test's clicks make no noise on the machine's speakers.
export PULSE_SERVER=/nonexistent/brelvane-no-sound-server
exec timeout -k 10 170 dbus-run-session -- \
  xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 "$here/atspi_check.py" "$1"
