// What an operation on the disk or the network gives back: its value, or why
// it failed. The caller decides whether to tell the user; the failure has
// been logged where it happened.
#pragma once

#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

struct TFailure {
  // One line for a person to read: what could not be done and the system's reason.
  std::string Reason;
  // The system's error number where there is one, else 0.
  int Code = 0;
  // The exception it came from, if any, for a caller that must rethrow it.
  std::exception_ptr Cause = nullptr;
};

template <typename T = void> class TResult {
public:
  TResult(T AValue) : FState(std::in_place_index<0>, std::move(AValue)) {}
  TResult(TFailure AFailure) : FState(std::in_place_index<1>, std::move(AFailure)) {}

  bool Ok() const { return FState.index() == 0; }
  explicit operator bool() const { return Ok(); }
  const T &Value() const { return std::get<0>(FState); }
  T &Value() { return std::get<0>(FState); }
  const TFailure &Failure() const { return std::get<1>(FState); }

private:
  std::variant<T, TFailure> FState;
};

template <> class TResult<void> {
public:
  TResult() = default;
  TResult(TFailure AFailure) : FFailure(std::move(AFailure)), FOk(false) {}

  bool Ok() const { return FOk; }
  explicit operator bool() const { return FOk; }
  const TFailure &Failure() const { return FFailure; }

private:
  TFailure FFailure;
  bool FOk = true;
};

// Inside a catch handler: the exception being handled as a failure.
inline TFailure CurrentFailure() {
  TFailure Failure{{}, 0, std::current_exception()};
  try {
    throw;
  } catch (const std::system_error &E) {
    Failure.Reason = E.what();
    Failure.Code = E.code().value();
  } catch (const std::exception &E) {
    Failure.Reason = E.what();
  } catch (...) {
    Failure.Reason = "an exception of an unknown type";
  }
  return Failure;
}
