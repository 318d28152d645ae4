/*
 * Checks the six default contact models: the registry that holds their prototypes, the property
 * names and values reached by index, and the life of a record. A record is made by Create on a
 * prototype, which copies values from a DefaultModelSource; Refresh later brings in the Hertz
 * material, SetProp changes single values, and Save and Restore move them through a file. The
 * property index is the position of a name in PropNames, and the tests rely on that order
 * throughout.
 */
#include "model/contacts/contactmodels/DefaultContactModel.h"

#include "tests/model/TempSaveFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registers the models first, which adds nothing when they are already there, so a test can run
// alone or in any order. The reference is to the registry's own prototype; tests call Create on it
// for a record they may own.
DefaultContactModel &Prototype(int32_t typeId) {
    RegisterDefaultContactModels();
    DefaultContactModel *model = DefaultModelRegistry::Instance().FindByType(typeId);
    EXPECT_NE(model, nullptr);
    return *model;
}

// Fills linear, contact bond, parallel bond and Hertz values together, so one source serves the
// six types. The ten values that Create can copy differ from one another, so a value in the wrong
// place shows up.
DefaultModelSource BondedSource() {
    DefaultModelSource source;
    source.kn = 1e8;
    source.ks = 5e7;
    source.friction = 0.5;
    source.normalStrength = 100.0;
    source.shearStrength = 50.0;
    source.bond[0] = 0.25;
    source.bond[1] = 2e9;
    source.bond[2] = 1e9;
    source.bond[3] = 40.0;
    source.bond[4] = 30.0;
    source.hertz = true;
    source.shearModulus = 1e9;
    source.poisson = 0.3;
    return source;
}

// Lists the values by property index, so a comparison checks their order and number as well.
std::vector<double> Values(const DefaultContactModel &record) {
    std::vector<double> values;
    for (int i = 0; i < record.NumProps(); ++i)
        values.push_back(record.GetProp(i));
    return values;
}

} // namespace

TEST(DefaultContactModelTest, RegistryHoldsTheSixModelsInOrder) {
    RegisterDefaultContactModels();
    RegisterDefaultContactModels(); // a second call adds nothing
    // The order is that of registration, not of the type ids: the three models without a parallel
    // bond come first, then the same three with one.
    const struct {
        const char *name;
        int32_t typeId;
        const char *propNames;
    } expected[] = {
        {"default:linear", 1001, "kn ks fric"},
        {"default:Hertz", 1003, "shear poiss fric"},
        {"default:cbond", 1005, "kn ks fric cb_nstr cb_sstr"},
        {"default:linear+pb", 1002, "kn ks fric pb_rad pb_kn pb_ks pb_nstr pb_sstr"},
        {"default:Hertz+pbond", 1004, "shear poiss fric pb_rad pb_kn pb_ks pb_nstr pb_sstr"},
        {"default:cbond+pbond", 1006, "kn ks fric cb_nstr cb_sstr pb_rad pb_kn pb_ks pb_nstr pb_sstr"},
    };
    const DefaultModelRegistry &registry = DefaultModelRegistry::Instance();
    ASSERT_EQ(registry.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(registry.At(i)->Name(), expected[i].name);
        EXPECT_EQ(registry.At(i)->TypeId(), expected[i].typeId);
        EXPECT_STREQ(registry.At(i)->PropNames(), expected[i].propNames);
        EXPECT_EQ(registry.FindByType(expected[i].typeId), registry.At(i));
    }
    // An index outside 0 to 5 or an unknown type id gives null, not an error.
    EXPECT_EQ(registry.At(-1), nullptr);
    EXPECT_EQ(registry.At(6), nullptr);
    EXPECT_EQ(registry.FindByType(1007), nullptr);
}

TEST(DefaultContactModelTest, NameToIndexTakesTheFirstNameAbbreviated) {
    // A name may be shortened, and the first match in the list wins: "k" finds kn at 0, not ks at
    // 1, and "pb_s" in type 1006 passes pb_nstr and finds pb_sstr at 9. Case is ignored, but a
    // text longer than the name, such as "frict", does not match.
    const struct {
        int32_t typeId;
        const char *name;
        int index;
    } cases[] = {
        {1001, "f", 2},      {1001, "k", 0},    {1001, "x", -1},   {1001, "", -1},    {1001, "FRIC", 2},
        {1001, "frict", -1}, {1002, "pb_k", 4}, {1006, "cb_s", 4}, {1006, "pb_s", 9}, {1003, "p", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Prototype(c.typeId).NameToIndex(String(c.name)), c.index) << c.typeId << " " << c.name;
}

TEST(DefaultContactModelTest, PropNamesAndValuesBeyondTheListAreEmpty) {
    DefaultContactModel &hertz = Prototype(1003);
    EXPECT_STREQ(hertz.GetPropName(1).Text(), "poiss");
    EXPECT_STREQ(hertz.GetPropName(3).Text(), "");
    EXPECT_STREQ(hertz.GetPropName(-1).Text(), "");
    std::unique_ptr<DefaultContactModel> record(hertz.Create(nullptr));
    // Index 3 is one past the three Hertz properties: reading gives 0 and writing is ignored, so
    // the record still holds three zeros.
    EXPECT_EQ(record->GetProp(3), 0.0);
    record->SetProp(3, 7.0);
    EXPECT_EQ(Values(*record), (std::vector<double>{0, 0, 0}));
    EXPECT_STREQ(Prototype(1006).GetPropName(9).Text(), "pb_sstr");
}

TEST(DefaultContactModelTest, CreateCopiesTheContactValuesOfItsClass) {
    const DefaultModelSource source = BondedSource();
    // The Hertz types start with zeros for shear and poiss although the source has both; these
    // wait for Refresh. Values the type has no property for, such as the contact bond strengths
    // for type 1002, are left out.
    const struct {
        int32_t typeId;
        std::vector<double> values;
    } cases[] = {
        {1001, {1e8, 5e7, 0.5}},
        {1002, {1e8, 5e7, 0.5, 0.25, 2e9, 1e9, 40, 30}},
        {1003, {0, 0, 0.5}},
        {1004, {0, 0, 0.5, 0.25, 2e9, 1e9, 40, 30}},
        {1005, {1e8, 5e7, 0.5, 100, 50}},
        {1006, {1e8, 5e7, 0.5, 100, 50, 0.25, 2e9, 1e9, 40, 30}},
    };
    for (const auto &c : cases) {
        std::unique_ptr<DefaultContactModel> record(Prototype(c.typeId).Create(&source));
        EXPECT_EQ(record->TypeId(), c.typeId);
        EXPECT_EQ(Values(*record), c.values) << c.typeId;
        // Without a source the record has the same number of properties, each of them zero.
        std::unique_ptr<DefaultContactModel> zeros(Prototype(c.typeId).Create(nullptr));
        EXPECT_EQ(Values(*zeros), std::vector<double>(c.values.size(), 0.0)) << c.typeId;
    }
}

TEST(DefaultContactModelTest, LinearPbRecordWithoutBondHasZeroBondValues) {
    DefaultModelSource source;
    source.kn = 1e6;
    source.ks = 1e6;
    source.friction = 0.3;
    std::unique_ptr<DefaultContactModel> record(Prototype(1002).Create(&source));
    EXPECT_EQ(Values(*record), (std::vector<double>{1e6, 1e6, 0.3, 0, 0, 0, 0, 0}));
}

TEST(DefaultContactModelTest, HertzMaterialComesOnlyFromRefresh) {
    DefaultModelSource source = BondedSource();
    std::unique_ptr<DefaultContactModel> record(Prototype(1004).Create(&source));
    EXPECT_EQ(record->GetProp(0), 0.0);
    record->Refresh(source);
    EXPECT_EQ(record->GetProp(0), 1e9);
    EXPECT_EQ(record->GetProp(1), 0.3);
    // Refresh takes the material only from a source marked as Hertz, so the 5.0 set next must not
    // reach the record.
    source.hertz = false; // a linear contact leaves the material as it was
    source.shearModulus = 5.0;
    record->Refresh(source);
    EXPECT_EQ(record->GetProp(0), 1e9);

    std::unique_ptr<DefaultContactModel> linear(Prototype(1001).Create(&source));
    // Property 0 of the linear type is kn, so Refresh must not put the shear modulus of 1e9 there.
    linear->Refresh(BondedSource());
    EXPECT_EQ(linear->GetProp(0), 1e8);
}

TEST(DefaultContactModelTest, PropRefIsACopy) {
    const DefaultModelSource source = BondedSource();
    std::unique_ptr<DefaultContactModel> record(Prototype(1005).Create(&source));
    // PropRef returns a reference to a copy. Writing through it leaves the record as it was; a
    // change has to go through SetProp.
    double &ref = record->PropRef(3);
    EXPECT_EQ(ref, 100.0);
    ref = 1.0;
    EXPECT_EQ(record->GetProp(3), 100.0);
    record->SetProp(3, 2.0);
    EXPECT_EQ(record->GetProp(3), 2.0);
}

TEST(DefaultContactModelTest, SaveRestoreKeepsTheValues) {
    TempSaveFile file("default_model_record.bin");
    DefaultModelSource source = BondedSource();
    std::unique_ptr<DefaultContactModel> saved(Prototype(1006).Create(&source));
    saved->Save(*file.Writer());
    // Ten doubles and nothing else: the type id is not part of what Save writes, so the reader
    // must create a record of the right type before it calls Restore.
    EXPECT_EQ(file.Size(), 10u * 8u);
    // The new record starts with kn = 1, and equal values afterwards prove that Restore replaced
    // it with the saved 1e8.
    source.kn = 1.0; // the contact changed since
    std::unique_ptr<DefaultContactModel> restored(Prototype(1006).Create(&source));
    restored->Restore(*file.Reader());
    EXPECT_EQ(Values(*restored), Values(*saved));
}

TEST(DefaultContactModelTest, DeletingThroughTheBondSetDestroysTheWholeRecord) {
    for (int32_t typeId : {1002, 1004, 1006}) {
        DefaultContactModel *record = Prototype(typeId).Create(nullptr);
        // The types with a parallel bond are also a BondPropertySet, and code that knows only that
        // part may delete the record. This needs a virtual destructor in BondPropertySet. After
        // the delete, record is gone as well.
        BondPropertySet *bondPart = dynamic_cast<BondPropertySet *>(record);
        ASSERT_NE(bondPart, nullptr);
        delete bondPart;
    }
    // The types without a parallel bond do not have this part, so the cast gives null.
    for (int32_t typeId : {1001, 1003, 1005}) {
        std::unique_ptr<DefaultContactModel> record(Prototype(typeId).Create(nullptr));
        EXPECT_EQ(dynamic_cast<BondPropertySet *>(record.get()), nullptr);
    }
}
