// Owners for what Windows hands out and must be given back: a kernel
// object's handle (a mutex, a waitable timer) is closed when its owner goes.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace kalvero {

struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using KernelHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseKernelHandle>;

}  // namespace kalvero
