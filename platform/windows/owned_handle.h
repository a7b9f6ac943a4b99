// Owners for what Windows hands out and must be given back: a kernel
// object's handle (a mutex, a waitable timer) is closed, a BSTR freed, when
// its owner goes.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <memory>
#include <type_traits>

namespace kalvero {

struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using KernelHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseKernelHandle>;

struct FreeBstr {
    void operator()(BSTR text) const { SysFreeString(text); }
};
using OwnedBstr = std::unique_ptr<OLECHAR, FreeBstr>;

}  // namespace kalvero
