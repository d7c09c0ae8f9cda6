/*
 * Sets and checks the floating-point state around an export's body and turns error codes and
 * exceptions into the text an export answers with. ResetFloatingPoint gives each body a known
 * control word with clear flags. CheckFloatingPoint then turns the flags the body raised into a
 * MathError. ExceptionText names any exception that escaped.
 */
#include "quorbit/export.h"

#include <fpu_control.h>

#include <new>

#include "numlib/random_deviates.h"
#include "platform/ui/clipboard.h"

namespace quorbit {

void ResetFloatingPoint() noexcept {
  // x87: 64-bit significand, round to nearest, every fault masked (faults are
  // read from the flags after the body, not trapped).
  fpu_control_t cw = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM |
                     _FPU_MASK_UM | _FPU_MASK_PM;
  _FPU_SETCW(cw);
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

void CheckFloatingPoint() {
  // Only invalid, division by zero and overflow count; underflow and inexact results pass. The
  // flags are cleared before the throw, so the next call starts clean. When several are raised,
  // invalid wins, then division by zero.
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised == 0) return;
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_INVALID) throw MathError("Invalid floating point operation");
  if (raised & FE_DIVBYZERO) throw MathError("Floating point division by zero");
  throw MathError("Floating point overflow");
}

const char* ErrorCodeMessage(std::int32_t code) {
  // Any code not listed, 0 included, gives "Unspecified error".
  switch (code) {
    case kDllDimError: return "DLL_DIM_ERROR: Array dimensions incorrect";
    case kDllMemError: return "DLL_MEM_ERROR: Memory allocation error";
    case kDllNumError: return "DLL_NUM_ERROR: Unspecified numeric error";
    case kDllWorkError: return "DLL_WORK_ERROR: Too much work for one call";
    default: return "Unspecified error";
  }
}

std::string ExceptionText(const std::exception_ptr& e) {
  // Rethrows to choose the text by type: the library's, the host's, the deviate and clipboard
  // errors carry their own what(); bad_alloc and length_error read as DLL_MEM_ERROR, anything else
  // as DLL_NUM_ERROR.
  try {
    std::rethrow_exception(e);
  } catch (const LibraryError& x) {
    return x.what();
  } catch (const HostError& x) {
    return x.what();
  } catch (const numlib::DeviateError& x) {
    return x.what();
  } catch (const platform::ui::ClipboardError& x) {
    return x.what();
  } catch (const std::bad_alloc&) {
    return ErrorCodeMessage(kDllMemError);
  } catch (const std::length_error&) {
    return ErrorCodeMessage(kDllMemError);
  } catch (...) {
    return ErrorCodeMessage(kDllNumError);
  }
}

}  // namespace quorbit
