#pragma once
// The coroutine library under one name for every compiler we build with: the standard header where the
// library has it, the older experimental one where it has only that (the WebAssembly compiler's).

#if __has_include(<coroutine>)
#include <coroutine>
namespace tolvane::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tolvane::coro
#else
#include <experimental/coroutine>
namespace tolvane::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tolvane::coro
#endif
