#pragma once

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "durv/runtime/Symbol.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/ModelKind.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// One call of a model intrinsic by name through the registry's call interface.
class IntrinsicCall {
public:
    explicit IntrinsicCall(const char *name) {
        request.name = name;
        request.operation = IntrinsicRequest::Lookup;
        found = CallIntrinsic(&request);
        request.arguments = arguments;
    }
    // A call built by a helper: the same intrinsic with copies of the arguments given so far.
    IntrinsicCall(IntrinsicCall &&other) : IntrinsicCall(other.request.name) {
        for (; count < other.count; ++count)
            arguments[count].Assign(other.arguments[count]);
    }
    IntrinsicCall &Pointer(void *object, int32_t kind) {
        arguments[count++].SetPointer(object, kind);
        return *this;
    }
    // A ball of either dimension.
    template <class B> IntrinsicCall &Of(B *ball) { return Pointer(ball, BallKind); }
    IntrinsicCall &Int(int32_t v) {
        arguments[count++].SetInt(v);
        return *this;
    }
    IntrinsicCall &Float(double x) {
        arguments[count++].SetFloat(x);
        return *this;
    }
    IntrinsicCall &Text(const char *text) {
        arguments[count++].SetText(text);
        return *this;
    }
    DurvValue &Get() {
        request.operation = IntrinsicRequest::Get;
        CallIntrinsic(&request);
        return request.value;
    }
    double Real() { return Get().GetFloat(); }
    int32_t Integer() { return Get().GetIntInRange(-2000000000, 2000000000); }
    void *Address(int32_t kind) { return Get().GetPointer(kind); }
    void Set(double x) {
        request.value.SetFloat(x);
        Assign();
    }
    void SetInt(int32_t v) {
        request.value.SetInt(v);
        Assign();
    }
    void Assign() {
        request.operation = IntrinsicRequest::Set;
        CallIntrinsic(&request);
    }

    IntrinsicRequest request;
    DurvValue arguments[3];
    int count = 0;
    bool found = false;
};

// The error text a call raises; empty when it raises none.
inline std::string ErrorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "";
}

// A symbol holding an array of the given sizes, as an array argument reaches an intrinsic.
class ArraySymbol {
public:
    explicit ArraySymbol(std::initializer_list<int32_t> sizes) {
        InstallSymbolHooks();
        const std::vector<int32_t> list(sizes);
        symbol.value.type = DurvValue::TypeArray;
        symbol.value.payload.array = new DurvArray(int32_t(list.size()), list.data());
    }
    void PassTo(IntrinsicCall &call) {
        DurvValue &argument = call.arguments[call.count++];
        argument.type = DurvValue::TypeSymbol;
        argument.payload.symbol = &symbol;
    }
    double At(int32_t i, int32_t j) {
        const int32_t indices[2] = {i, j};
        return symbol.value.payload.array->ElementAt(2, indices).GetFloat();
    }

    Symbol symbol;
};
