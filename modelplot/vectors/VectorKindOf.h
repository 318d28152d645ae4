#pragma once

#include "durv/runtime/DurvValue.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/file/File.h"
#include "modelplot/ModelItemKeyword.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

class Command;
class Listener;
class ModelView;
class PlotItem;

// The vector kinds both programs offer, written once over the program's vector item: what sets each
// kind apart (type id, keyword, title, walls and disc flags, scale, what it listens to) and how an
// item is made. The program's class `Self` adds the values it reads from its balls and walls. A kind
// of another scale declares its own Scale.
template <std::int32_t TypeId, bool WithWalls, bool AsDisc, bool OfThermalModel> struct VectorKindTraits {
    static constexpr std::int32_t Type = TypeId;
    static constexpr bool Walls = WithWalls;
    static constexpr bool Disc = AsDisc;
    // Offered as a keyword only while the thermal model exists, and without a range.
    static constexpr bool Thermal = OfThermalModel;
    static constexpr float Scale = ModelPlotItem::DefaultScale;
    static void Subscribe(Listener &) {}
};

struct VelocityKind : VectorKindTraits<104, true, false, false> {
    static const Message &Keyword();
    static const Message &Title();
    static void Subscribe(Listener &listener);
};

struct DisplacementKind : VectorKindTraits<114, false, false, false> {
    static const Message &Keyword();
    static const Message &Title();
    static void Subscribe(Listener &listener);
};

// The scalars of the thermal model, a disc a ball.
struct TemperatureKind : VectorKindTraits<118, false, true, true> {
    static constexpr float Scale = 0.01f;
    static const Message &Keyword();
    static const Message &Title();
};

struct PobKind : VectorKindTraits<120, true, true, true> {
    static const Message &Keyword();
    static const Message &Title();
};

template <class Self, class Item, class Kind> class VectorKindOf : public Item {
public:
    static constexpr std::int32_t Type = Kind::Type;

    explicit VectorKindOf(ModelView *view, bool prototype = false)
        : Item(view, prototype, Kind::Walls, Kind::Disc, Kind::Scale) {
        if (!prototype)
            Kind::Subscribe(this->ChangeListener());
    }

    std::int32_t TypeId() override { return Type; }
    String Name() override { return String(Kind::Title().Text()); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override {
        const bool matches = Kind::Thermal ? MatchesThermalKeyword(Kind::Keyword(), command, position)
                                           : MatchesKeyword(Kind::Keyword(), command, position);
        return matches ? CreateDefault(view) : nullptr;
    }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override { return std::make_unique<Self>(view); }
    bool HasRange() override { return !Kind::Thermal && Item::HasRange(); }
};

const Message &ExtraVectorKeyword();
// "Extra Variables (%1,%2,%3)" for three numbers, "Extra Variables (%1,%2)" for two.
const Message &ExtraVectorTitle(std::size_t axes);

// "extra" and one number of the balls' extra values (from 1) per axis of the program's vector. An
// item made without numbers (from the prototype's zeros) draws nothing. `Self` is made from the
// view, the prototype flag and the numbers.
template <class Self, class Item, std::size_t Axes> class ExtraVectorKindOf : public Item {
public:
    static constexpr std::int32_t Type = 115;

    ExtraVectorKindOf(ModelView *view, bool prototype, const std::array<std::int32_t, Axes> &numbers)
        : Item(view, prototype, false, false, ModelPlotItem::DefaultScale), numbers_(numbers) {}

    std::int32_t TypeId() override { return Type; }
    String Name() override {
        return std::apply(
            [](auto... n) {
                return FormatMessageArgs(ExtraVectorTitle(Axes).Text(), IntToString(n).Text()...);
            },
            numbers_);
    }
    // Refuses a number below 1 as a bad conversion of that number.
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override {
        if (!MatchesKeyword(ExtraVectorKeyword(), command, position))
            return nullptr;
        std::array<std::int32_t, Axes> numbers;
        ReadExtraNumbers(command, position, numbers.data(), int(Axes));
        return Make(view, numbers);
    }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override { return Make(view, numbers_); }
    void Save(File &stream) override {
        Item::Save(stream);
        for (std::int32_t n : numbers_)
            stream.WriteI32(n);
    }
    void Restore(File &stream) override {
        Item::Restore(stream);
        for (std::int32_t &n : numbers_)
            n = stream.ReadI32();
    }
    void CopyFrom(PlotItem &other) override {
        Item::CopyFrom(other);
        if (auto *source = dynamic_cast<ExtraVectorKindOf *>(&other))
            numbers_ = source->numbers_;
    }
    float FindMaximum() override { return NumbersSet() ? Item::FindMaximum() : 0.0f; }
    void DrawVectors() override {
        if (NumbersSet())
            Item::DrawVectors();
    }

protected:
    // The ball's extra values of the numbers as the vector's components. Raises the extra array's
    // errors: a number beyond the ball's count, a value not a number.
    template <class Vector, class Ball> Vector ExtraVector(const Ball &ball) const {
        ExtraArray &extras = const_cast<Ball &>(ball).ExtraValues();
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return Vector(extras.At(numbers_[I] - 1).GetFloat()...);
        }
        (std::make_index_sequence<Axes>());
    }

private:
    static std::unique_ptr<PlotItem> Make(ModelView *view, const std::array<std::int32_t, Axes> &numbers) {
        return std::apply([view](auto... n) { return std::make_unique<Self>(view, false, n...); }, numbers);
    }
    bool NumbersSet() const {
        return std::all_of(numbers_.begin(), numbers_.end(), [](std::int32_t n) { return n > 0; });
    }

    std::array<std::int32_t, Axes> numbers_;
};
