/*
 * Turns a member function of a class derived from Ref into one common pointer type for each
 * signature, so callers can store callbacks without knowing the class.
 */
#pragma once
// Member-function callbacks. A stored callback is always (target, selector),
// so everything scheduled or observed can be removed by its target.
#include <climits>

#include "base/Ref.h"

namespace eng {

class Node;

using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);

template <class T>
constexpr SEL_SCHEDULE schedule_selector(void (T::*m)(float)) {
    // The cast compiles only if T derives from Ref, and nothing checks the object later: the
    // result may be called only on a target that really is a T.
    return static_cast<SEL_SCHEDULE>(m);
}
template <class T>
constexpr SEL_CallFunc callfunc_selector(void (T::*m)()) {
    return static_cast<SEL_CallFunc>(m);
}
template <class T>
constexpr SEL_CallFuncN callfuncN_selector(void (T::*m)(Node*)) {
    return static_cast<SEL_CallFuncN>(m);
}
template <class T>
constexpr SEL_CallFuncND callfuncND_selector(void (T::*m)(Node*, void*)) {
    return static_cast<SEL_CallFuncND>(m);
}
template <class T>
constexpr SEL_CallFuncO callfuncO_selector(void (T::*m)(Ref*)) {
    return static_cast<SEL_CallFuncO>(m);
}
template <class T>
constexpr SEL_MenuHandler menu_selector(void (T::*m)(Ref*)) {
    // SEL_MenuHandler and SEL_CallFuncO are the same type, so the compiler does not tell them
    // apart.
    return static_cast<SEL_MenuHandler>(m);
}

constexpr unsigned kRepeatForever = UINT_MAX;

}  // namespace eng
