// Floating-point errors of a computation. The arithmetic runs with the
// hardware's exceptions masked; a computation clears the sticky flags before
// a unit of work (one result row) and asks for them after it, before anything
// of it is written. A raised flag becomes the platform's math exception, which
// ends the computation through its normal exits and is shown by the handler
// of the action that started it.
#pragma once

#include "platform/SysUtils.h"

namespace platform {

class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// Clears the division-by-zero, invalid-operation and overflow flags.
void ClearFloatingPointErrors();

// Throws the exception of a raised flag and clears the flags. With several
// flags raised, the one that usually comes first in a chain of operations is
// reported: a division by zero or an overflow before the invalid operation
// that its infinity leads to.
void RaiseFloatingPointErrors();

// True when one of the three flags is raised.
bool FloatingPointErrorRaised();

// Leaves the three flags as they were when it was made: put around work
// between a computation's flag tests whose flags must not count (a call into
// the window system, a box, pending messages; the conversion of a text that
// may be no number), so that what the computation raised so far stays and
// what the work raised is forgotten.
class TFloatingPointFlagsKept {
public:
    TFloatingPointFlagsKept();
    ~TFloatingPointFlagsKept();
    TFloatingPointFlagsKept(const TFloatingPointFlagsKept&) = delete;
    TFloatingPointFlagsKept& operator=(const TFloatingPointFlagsKept&) = delete;

private:
    int Before;
};

}  // namespace platform
