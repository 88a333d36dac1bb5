#include <QtWidgets/QDialog>
