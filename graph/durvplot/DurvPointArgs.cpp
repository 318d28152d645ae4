/*
 * Turns array arguments into points with float components. Single points and lists both start from
 * the array behind the value; its first size decides between two and three components, and
 * two-component points get a z of 0. Lists pass a size check before any memory is taken.
 */
#include "graph/durvplot/DurvPointArgs.h"

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"

#include <algorithm>

namespace {

// The components to read: the array's first size, at most 3; below 2 the reader raises.
std::int32_t ComponentsOf(const DurvArray &array) { return std::clamp(array.DimSize(0), 2, 3); }

void CheckList(const DurvArray &array, std::int32_t components, std::int32_t count) {
    if (array.Dimensions() != 2)
        throw DurvExcept(DurvTexts::BadArrayDimension);
    // For 10 points of 3 components the array must be at least 3 by 10; larger sizes are accepted
    // and the excess is not asked for.
    if (array.DimSize(0) < components || array.DimSize(1) < count)
        throw DurvExcept(DurvTexts::ArrayTooSmall);
}

std::vector<Vec3f> ListOf(DurvArray &array, std::int32_t count, std::int32_t components) {
    CheckList(array, components, count);
    // A negative count passes the size check, so it is raised to 0 here; cast directly to size_t
    // it would ask for an enormous vector.
    std::vector<Vec3f> points(std::size_t(std::max(count, 0)));
    if (components == 3) {
        std::vector<std::array<float, 3>> read(points.size());
        DurvArray::ToPoints3(array, read.data(), count);
        std::transform(read.begin(), read.end(), points.begin(),
                       [](const std::array<float, 3> &p) { return Vec3f(p[0], p[1], p[2]); });
    } else {
        std::vector<std::array<float, 2>> read(points.size());
        DurvArray::ToPoints2(array, read.data(), count);
        std::transform(read.begin(), read.end(), points.begin(),
                       [](const std::array<float, 2> &p) { return Vec3f(p[0], p[1], 0.0f); });
    }
    return points;
}

} // namespace

DurvPointArgs::Point DurvPointArgs::Read(const DurvValue &value) {
    DurvArray &array = DurvArray::FromValue(value);
    // Arrays that are not one-dimensional also go on to the two-component reader, which does the
    // raising.
    if (array.Dimensions() == 1 && ComponentsOf(array) == 3)
        return {Read3(value), 3};
    const std::array<float, 2> p = DurvArray::ToPoint2(array);
    return {Vec3f(p[0], p[1], 0.0f), 2};
}

Vec3f DurvPointArgs::Read3(const DurvValue &value) {
    const std::array<float, 3> p = DurvArray::ToPoint3(DurvArray::FromValue(value));
    return Vec3f(p[0], p[1], p[2]);
}

std::vector<Vec3f> DurvPointArgs::ReadList(const DurvValue &value, std::int32_t count,
                                           std::int32_t *components) {
    DurvArray &array = DurvArray::FromValue(value);
    *components = array.Dimensions() == 2 ? ComponentsOf(array) : 2;
    // For an array without two dimensions the component count is only a placeholder, since
    // CheckList raises before it is used.
    return ListOf(array, count, *components);
}

std::vector<Vec3f> DurvPointArgs::ReadList3(const DurvValue &value, std::int32_t count) {
    return ListOf(DurvArray::FromValue(value), count, 3);
}
