/*
 * Sends and rebuilds DURV values as a stream of small messages under one tag. Arrays recurse:
 * MpiSendValue calls MpiSendArray, which calls MpiSendValue for each element, and the receiving
 * pair mirrors this. Nothing in the stream marks a position, so both sides must handle the same
 * words in the same order.
 */
#include "parallel/MpiValueWire.h"

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/core/String.h"
#include "parallel/MpiWorld.h"

#include <vector>

namespace {
using MpiWorld::ValueTag;

bool SendableType(std::int32_t type) {
    return type == DurvValue::TypeInt || type == DurvValue::TypeFloat || type == DurvValue::TypeString ||
           type == DurvValue::TypeArray;
}

[[noreturn]] void IllegalData() { throw DurvExcept(DurvTexts::IllegalReceive); }
} // namespace

void MpiCheckSendable(const DurvValue &value) {
    if (value.kind != 0 || !SendableType(value.type))
        throw DurvExcept(DurvTexts::CannotSend);
    // A length equal to TextLimit is refused as well, because RecvText accepts shorter texts only.
    if (value.type == DurvValue::TypeString && std::int32_t(value.Text().Length()) >= MpiWorld::TextLimit)
        MpiWorld::RaiseOverflow();
    if (value.type != DurvValue::TypeArray)
        return;
    DurvArray &array = *value.payload.array;
    // Elements may be arrays themselves, so the check descends through every level.
    for (std::int32_t n = 0; n < array.ElementCount(); ++n)
        MpiCheckSendable(array.Element(n));
}

void MpiSendValue(const DurvValue &value, int rank) {
    // MpiCheckSendable applies this test to the whole value beforehand; a refusal halfway through
    // an array would leave the receiver waiting for the rest.
    if (value.kind != 0 || !SendableType(value.type))
        throw DurvExcept(DurvTexts::CannotSend);
    MpiWorld::SendInt(rank, ValueTag, value.kind);
    MpiWorld::SendInt(rank, ValueTag, value.extra);
    MpiWorld::SendInt(rank, ValueTag, value.type);
    switch (value.type) {
    case DurvValue::TypeInt:
        MpiWorld::SendInt(rank, ValueTag, value.payload.i);
        break;
    case DurvValue::TypeFloat:
        MpiWorld::SendDouble(rank, ValueTag, value.payload.f);
        break;
    case DurvValue::TypeString:
        MpiWorld::SendText(rank, ValueTag, value.Text().Text(), std::int32_t(value.Text().Length()));
        break;
    default:
        MpiSendArray(*value.payload.array, rank);
        break;
    }
}

void MpiSendArray(DurvArray &array, int rank) {
    MpiWorld::SendInt(rank, ValueTag, array.Dimensions());
    for (std::int32_t d = 0; d < array.Dimensions(); ++d)
        MpiWorld::SendInt(rank, ValueTag, array.DimSize(d));
    // A 2 by 3 array of integers takes 1 + 2 + 6 * 4 = 27 messages here, as each element brings
    // three header words and its payload.
    for (std::int32_t n = 0; n < array.ElementCount(); ++n)
        MpiSendValue(array.Element(n), rank);
}

void MpiReceiveValue(DurvValue &value) {
    std::int32_t header[3] = {};
    for (std::int32_t &word : header)
        word = MpiWorld::RecvInt(ValueTag);
    // The header holds kind, extra word and type, in the order MpiSendValue sends them.
    if (header[0] != 0 || !SendableType(header[2]))
        IllegalData();
    switch (header[2]) {
    case DurvValue::TypeInt:
        value.SetInt(MpiWorld::RecvInt(ValueTag));
        break;
    case DurvValue::TypeFloat: {
        double x = 0.0;
        MpiWorld::RecvDoubles(ValueTag, &x, 1);
        value.SetFloat(x);
        break;
    }
    case DurvValue::TypeString:
        value.SetString(MpiWorld::RecvText(ValueTag));
        break;
    default:
        MpiReceiveArray(value);
        break;
    }
    // Stored last, so nothing done to the value above can overwrite it.
    value.extra = header[1];
}

void MpiReceiveArray(DurvValue &value) {
    const std::int32_t dimensions = MpiWorld::RecvInt(ValueTag);
    // Checked before the loop below, which would otherwise write past the end of sizes.
    if (dimensions < 1 || dimensions > DurvArray::MaxDimensions)
        IllegalData();
    std::int32_t sizes[DurvArray::MaxDimensions] = {};
    for (std::int32_t d = 0; d < dimensions; ++d)
        sizes[d] = MpiWorld::RecvInt(ValueTag);
    if (DurvArray::CheckedCount(dimensions, sizes) < 0)
        IllegalData();
    DurvArray *array = new DurvArray(dimensions, sizes);
    value.SetInt(0);
    value.type = DurvValue::TypeArray;
    // The array is attached before its elements arrive, so if one of them raises, it is still
    // reachable through the value.
    value.payload.array = array;
    for (std::int32_t n = 0; n < array->ElementCount(); ++n)
        MpiReceiveValue(array->Element(n));
}
