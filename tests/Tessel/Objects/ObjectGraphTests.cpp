/*
 * Tests the object graph: references that carry an identifier, which may be temporary or fixed,
 * and the PBXObjects store, which files each object into a table for its class. A reference
 * resolves to its own object when it has one, or else through a store it does not keep alive.
 * Tests create objects with PBXObject::create, fix identifiers with withId, add them to stores,
 * and then check lookup, re-keying, removal, ordering, equality and the kinds of error raised. The
 * count of temporary references is shared by the whole process, so a reference leaked by one test
 * would show up in another.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXFileElement.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXVariantGroup.hpp"
#include "Tessel/Objects/Files/XCVersionGroup.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Targets/PBXAggregateTarget.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"

namespace tessel {
namespace {

// Gives an object a permanent identifier of our choosing.
template <class T>
std::shared_ptr<T> withId(std::shared_ptr<T> object, const std::string& identifier) {
  // Fixes the object's own reference in place, so it stops being temporary and keeps the given
  // identifier; the object is returned so calls can nest inside make lists.
  object->reference()->fix(identifier);
  return object;
}

// Runs the call and returns the kind of the PBXObjectError it throws; any other exception passes
// through. When nothing is thrown it records a test failure and returns missingIsa, so the
// comparison that follows also fails unless missingIsa was expected.
template <class Call>
PBXObjectError::Case objectErrorOf(Call&& call) {
  try {
    call();
  } catch (const PBXObjectError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "no PBXObjectError thrown";
  return PBXObjectError::Case::missingIsa;
}

// A write looks for identifiers to generate only while some temporary reference exists: the count
// behind that must follow every way a reference becomes or stops being temporary.
TEST(ReferenceTest, TheProcessKnowsWhetherAnyTemporaryReferenceExists) {
  // Stops here because with a leftover temporary reference every anyTemporary check below would
  // read true.
  ASSERT_FALSE(PBXObjectReference::anyTemporary()) << "a temporary reference outlived an earlier test";
  {
    auto made = PBXObjectReference::makeTemporary();
    EXPECT_TRUE(PBXObjectReference::anyTemporary());
    // A copy of a temporary reference is temporary on its own, so fixing made alone leaves the
    // count above zero.
    auto copied = made->copy();
    made->fix("0A0000000000000000000001");
    EXPECT_TRUE(PBXObjectReference::anyTemporary());  // the copy is still temporary
    copied->fix("0A0000000000000000000002");
    EXPECT_FALSE(PBXObjectReference::anyTemporary());
    // Invalidating a fixed reference makes it temporary again and raises the count back.
    made->invalidate();
    EXPECT_TRUE(PBXObjectReference::anyTemporary());
  }
  // Both references are destroyed at the end of the block, and the count drops even though made
  // was temporary when it died.
  EXPECT_FALSE(PBXObjectReference::anyTemporary());  // gone with the reference
  // A reference that is permanent from its creation never enters the count.
  auto permanent = PBXObjectReference::makePermanent("0A0000000000000000000003", nullptr);
  EXPECT_FALSE(PBXObjectReference::anyTemporary());
}

TEST(ReferenceTest, NewObjectsHaveTemporaryIdentifiersAndResolveToThemselves) {
  auto group = PBXObject::create<PBXGroup>();
  const auto& reference = *group->reference();
  EXPECT_TRUE(reference.isTemporary());
  // The temporary form is "TEMP_" followed by an uppercase UUID in 8-4-4-4-12 groups.
  EXPECT_TRUE(std::regex_match(std::string(reference.value()), std::regex("TEMP_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
  EXPECT_NE(reference.value(), PBXObject::create<PBXGroup>()->uuid());
  // A fresh object's reference resolves to the object itself, with no store involved.
  EXPECT_EQ(reference.getObject<PBXGroup>(), group);
  EXPECT_EQ(reference.getObject<PBXFileElement>(), group);  // a base class resolves too
  EXPECT_EQ(group->isa(), "PBXGroup");

  // Each class answers for every kind, also when asked again (the answer is kept per kind).
  auto variant = PBXObject::create<PBXVariantGroup>();
  auto file = PBXObject::create<PBXFileReference>();
  // The second round must give exactly the first round's results, including nullptr for the
  // classes that do not match.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(variant->reference()->getObject<PBXGroup>(), variant);
    EXPECT_EQ(variant->reference()->getObject<PBXFileElement>(), variant);
    EXPECT_EQ(file->reference()->getObject<PBXFileElement>(), file);
    // A class mismatch yields nullptr from getObject rather than an error.
    EXPECT_EQ(file->reference()->getObject<PBXGroup>(), nullptr);
    EXPECT_EQ(reference.getObject<PBXVariantGroup>(), nullptr);
    EXPECT_EQ(file->reference()->getObject<PBXObject>(), file);
  }
}

// Equality and ordering look only at the identifier string: a temporary reference fixed to "A1"
// equals a permanent "A1", and "A1" sorts before "B0".
TEST(ReferenceTest, EqualityAndOrderFollowTheIdentifierAlone) {
  auto a = PBXObjectReference::makePermanent("A1", nullptr);
  auto a2 = PBXObjectReference::makeTemporary();
  a2->fix("A1");
  auto b = PBXObjectReference::makePermanent("B0", nullptr);
  EXPECT_EQ(*a, *a2);
  EXPECT_TRUE(sameIdentifier(a, a2));
  EXPECT_LT(*a, *b);
  EXPECT_FALSE(sameIdentifier(a, nullptr));
  // Two null references count as the same identifier, while one null and one non-null do not.
  EXPECT_TRUE(sameIdentifier(nullptr, nullptr));

  // A copy keeps the identifier and the permanence but neither the store nor the object, so it
  // resolves to nullptr.
  auto copy = a->copy();
  EXPECT_EQ(copy->value(), "A1");
  EXPECT_FALSE(copy->isTemporary());
  EXPECT_EQ(copy->objects(), nullptr);
  EXPECT_EQ(copy->getObject<PBXObject>(), nullptr);
}

TEST(ReferenceTest, ResolutionFailures) {
  auto store = PBXObjects::make();
  auto group = withId(PBXObject::create<PBXGroup>(), "G");
  store->add(group);

  // A reference that shares the identifier but not the instance resolves through the store.
  auto other = PBXObjectReference::makePermanent("G", store);
  // other holds no object of its own, so the group is found through the store; afterwards object()
  // returns it directly.
  EXPECT_EQ(other->getThrowingObject<PBXGroup>(), group);
  EXPECT_EQ(other->object(), group);  // now cached
  // An object of another class under the identifier is not found.
  auto asReference = PBXObjectReference::makePermanent("G", store);
  // For the same miss, getObject returns nullptr while getThrowingObject throws objectNotFound.
  EXPECT_EQ(asReference->getObject<PBXFileReference>(), nullptr);
  EXPECT_EQ(objectErrorOf([&] { asReference->getThrowingObject<PBXFileReference>(); }),
            PBXObjectError::Case::objectNotFound);
  auto missing = PBXObjectReference::makePermanent("NOPE", store);
  try {
    missing->getThrowingObject<PBXObject>();
    FAIL();
  } catch (const PBXObjectError& error) {
    // The message gives the requested class and the identifier in double quotes.
    EXPECT_EQ(error.description(), "PBXObject with reference \"NOPE\" not found.");
  }
  // Without a store, or once the store is gone.
  auto loose = PBXObjectReference::makePermanent("G", nullptr);
  // Without a store the failure is objectsReleased, not objectNotFound.
  EXPECT_EQ(objectErrorOf([&] { loose->getThrowingObject<PBXGroup>(); }), PBXObjectError::Case::objectsReleased);
  // This drops the last owner of the store; missing then reports no store, so a reference does not
  // keep its store alive.
  store.reset();
  EXPECT_EQ(missing->objects(), nullptr);
  EXPECT_EQ(objectErrorOf([&] { missing->getThrowingObject<PBXGroup>(); }), PBXObjectError::Case::objectsReleased);
}

// objects() on an object that is in no store throws orphaned, carrying the class name and the
// identifier; once the object is put into a store, objects() returns that store.
TEST(ReferenceTest, ObjectsOfAnObjectInNoStoreIsOrphaned) {
  auto group = PBXObject::create<PBXGroup>();
  try {
    group->objects();
    FAIL();
  } catch (const PBXObjectError& error) {
    EXPECT_EQ(error.kind(), PBXObjectError::Case::orphaned);
    EXPECT_EQ(error.type(), "PBXGroup");
    EXPECT_EQ(error.reference(), group->uuid());
  }
  auto store = PBXObjects::make({group});
  EXPECT_EQ(group->objects(), store);
}

// The group and the file reference share "SAME" but sit in different tables, so re-keying one must
// leave the other's entry in place.
TEST(ReferenceTest, FixAndInvalidateMoveOnlyTheirOwnObject) {
  auto store = PBXObjects::make();
  auto group = withId(PBXObject::create<PBXGroup>(), "SAME");
  auto file = withId(PBXObject::create<PBXFileReference>(), "SAME");
  store->add(group);
  store->add(file);

  file->reference()->fix("NEW");
  EXPECT_FALSE(file->reference()->isTemporary());
  EXPECT_EQ(store->fileReferences().find("NEW"), file);
  EXPECT_EQ(store->fileReferences().find("SAME"), nullptr);
  EXPECT_EQ(store->groups().find("SAME"), group);  // untouched

  // invalidate gives the group a new temporary identifier, and its table moves the single entry to
  // that key and drops the old one.
  group->reference()->invalidate();
  EXPECT_TRUE(group->reference()->isTemporary());
  EXPECT_EQ(store->groups().size(), 1u);
  EXPECT_EQ(store->get(group->uuid()), group);
  EXPECT_EQ(store->get("SAME"), nullptr);
}

// An empty store answers every lookup and removal with nullptr or an empty result, and two empty
// stores compare equal.
TEST(StoreTest, EmptyStore) {
  auto store = PBXObjects::make();
  EXPECT_EQ(store->get("X"), nullptr);
  EXPECT_EQ(store->remove("X"), nullptr);
  EXPECT_TRUE(store->targets("App").empty());
  EXPECT_TRUE(store->buildPhases().empty());
  EXPECT_TRUE(store->buildPhaseFile().empty());
  EXPECT_TRUE(*store == *PBXObjects::make());
}

// Each concrete class gets its own table, so PBXVariantGroup and XCVersionGroup are not counted
// among the plain groups.
TEST(StoreTest, KindsLandInTheirOwnTables) {
  auto store = PBXObjects::make({PBXObject::create<PBXVariantGroup>(), PBXObject::create<XCVersionGroup>(),
                                 PBXObject::create<PBXGroup>(), PBXObject::create<PBXSourcesBuildPhase>()});
  EXPECT_EQ(store->variantGroups().size(), 1u);
  EXPECT_EQ(store->versionGroups().size(), 1u);
  EXPECT_EQ(store->groups().size(), 1u);
  EXPECT_EQ(store->sourcesBuildPhases().size(), 1u);
  // A base class has no table.
  EXPECT_EQ(objectErrorOf([&] { store->add(PBXObject::create<PBXFileElement>()); }),
            PBXObjectError::Case::unknownElement);
}

// Within one table a later object under the same identifier replaces the earlier one, and the
// table stays at one entry.
TEST(StoreTest, SharedIdentifiersReplaceWithinATableAndProbeAcrossTables) {
  auto store = PBXObjects::make();
  auto first = withId(PBXObject::create<PBXGroup>(), "ID");
  auto second = withId(PBXObject::create<PBXGroup>(), "ID");
  store->add(first);
  store->add(second);
  EXPECT_EQ(store->groups().size(), 1u);
  EXPECT_EQ(store->get("ID"), second);

  auto file = withId(PBXObject::create<PBXFileReference>(), "ID");
  auto buildFile = withId(PBXObject::create<PBXBuildFile>(), "ID");
  store->add(file);
  // Lookup by identifier tries the tables in a fixed order: build files, then groups, then file
  // references.
  EXPECT_EQ(store->get("ID"), second);  // a group before a file reference
  store->add(buildFile);
  EXPECT_EQ(store->get("ID"), buildFile);  // a build file before a group

  // remove takes out one object per call, in the same table order as get, and returns nullptr once
  // none is left.
  EXPECT_EQ(store->remove("ID"), buildFile);
  EXPECT_EQ(store->remove("ID"), second);
  EXPECT_EQ(store->remove("ID"), file);
  EXPECT_EQ(store->remove("ID"), nullptr);
  // Removal leaves the object's links alone.
  EXPECT_EQ(file->reference()->objects(), store);
}

// The group table is walked in identifier order whatever the insertion order: C, B, E, B given at
// once, then A and D added, yields "ABCDE".
TEST(StoreTest, TablesKeepIdentifierOrderWhenFilledAtOnceAndOneByOne) {
  auto late = withId(PBXObject::create<PBXGroup>(), "B");
  auto store = PBXObjects::make({withId(PBXObject::create<PBXGroup>(), "C"), withId(PBXObject::create<PBXGroup>(), "B"),
                                 withId(PBXObject::create<PBXGroup>(), "E"), late});
  store->add(withId(PBXObject::create<PBXGroup>(), "A"));
  store->add(withId(PBXObject::create<PBXGroup>(), "D"));
  std::string order;
  for (const auto& [identifier, group] : store->groups()) order += identifier;
  EXPECT_EQ(order, "ABCDE");
  EXPECT_EQ(store->get("B"), late);  // of two objects under one identifier, the later one stays
}

// make links the reference of each object it is given to the store. A separate reference with the
// same identifier resolves only after setObjects gives it the store.
TEST(StoreTest, AddingLinksTheReferenceToTheStore) {
  auto group = PBXObject::create<PBXGroup>();
  auto lookup = PBXObjectReference::makePermanent(group->uuid(), nullptr);
  EXPECT_EQ(group->reference()->objects(), nullptr);
  auto store = PBXObjects::make({group});
  EXPECT_EQ(group->reference()->objects(), store);
  lookup->setObjects(store);
  EXPECT_EQ(lookup->getObject<PBXGroup>(), group);
}

// targets(name) lists native targets before aggregate ones, whatever order make received them in,
// and matches the name case-sensitively.
TEST(StoreTest, TargetsByNameNativeFirstAndCaseSensitive) {
  auto native = PBXObject::create<PBXNativeTarget>("App");
  auto aggregate = PBXObject::create<PBXAggregateTarget>("App");
  auto store = PBXObjects::make({aggregate, native, PBXObject::create<PBXNativeTarget>("Other")});
  auto found = store->targets("App");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], native);
  EXPECT_EQ(found[1], aggregate);
  EXPECT_TRUE(store->targets("app").empty());
}

// buildPhaseFile maps a build file's identifier to a single pairing of phase and build file, taken
// from the phases' file lists.
TEST(StoreTest, BuildPhaseFilePairsEachListedBuildFileOnce) {
  auto shared = withId(PBXObject::create<PBXBuildFile>(), "B1");
  auto own = withId(PBXObject::create<PBXBuildFile>(), "B2");
  auto unlisted = withId(PBXObject::create<PBXBuildFile>(), "B3");
  auto sources = withId(PBXObject::create<PBXSourcesBuildPhase>(), "P1");
  auto resources = withId(PBXObject::create<PBXResourcesBuildPhase>(), "P2");
  auto store = PBXObjects::make({shared, own, unlisted, sources, resources});
  // fileReferences is optional; here it is given a list. The "DANGLING" entry names nothing in the
  // store and yields no pair.
  sources->fileReferences = {{shared->reference(), PBXObjectReference::makePermanent("DANGLING", store)}};
  resources->fileReferences = {{shared->reference(), own->reference()}};

  EXPECT_EQ(store->buildPhases().size(), 2u);
  auto pairs = store->buildPhaseFile();
  ASSERT_EQ(pairs.size(), 2u);
  // B1 is listed by both P1 and P2, and P1 is first in identifier order, so its pairing is kept.
  EXPECT_EQ(pairs.at("B1").buildPhase, sources);  // the first phase in identifier order wins
  EXPECT_EQ(pairs.at("B2").buildPhase, resources);
  EXPECT_EQ(pairs.at("B2").buildFile, own);
  EXPECT_FALSE(pairs.contains("B3"));

  // The list is in identifier order, whatever order the phases list the files in; a listed build
  // file that the store does not hold takes its place in that order too.
  auto outside = withId(PBXObject::create<PBXBuildFile>(), "B0");
  auto later = withId(PBXObject::create<PBXBuildFile>(), "B4");
  store->add(later);
  resources->fileReferences = {{later->reference(), own->reference(), shared->reference()}};
  auto identifiers = [&] {
    std::vector<std::string> result;
    // Each entry becomes the build file identifier joined with its phase identifier, so "B4P2"
    // means B4 listed by P2.
    for (const auto& pair : store->buildPhaseFiles()) result.push_back(std::string(pair.buildFile->uuid()) + std::string(pair.buildPhase->uuid()));
    return result;
  };
  // Sorted by build file: B1 stays with P1 even though P2 now lists it last.
  EXPECT_EQ(identifiers(), (std::vector<std::string>{"B1P1", "B2P2", "B4P2"}));
  resources->fileReferences->push_back(outside->reference());
  // B0 sorts before B1, so the build file held by no store comes first.
  EXPECT_EQ(identifiers(), (std::vector<std::string>{"B0P2", "B1P1", "B2P2", "B4P2"}));
}

// The action invalidates each object's reference during forEach, which re-keys the tables
// mid-walk; every object must still be visited exactly once.
TEST(StoreTest, WalksAreSafeWhileTheActionReKeys) {
  std::vector<std::shared_ptr<PBXObject>> objects;
  for (int i = 0; i < 50; ++i) objects.push_back(PBXObject::create<PBXGroup>());
  for (int i = 0; i < 50; ++i) objects.push_back(PBXObject::create<PBXFileReference>());
  auto store = PBXObjects::make(objects);
  std::set<std::string> before;
  for (const auto& object : objects) before.emplace(object->uuid());

  std::set<const PBXObject*> visited;
  store->forEach([&](PBXObject& object) {
    EXPECT_TRUE(visited.insert(&object).second);
    object.reference()->invalidate();
  });
  EXPECT_EQ(visited.size(), objects.size());
  // After the walk, each object is found under its new identifier and none under its old one.
  for (const auto& object : objects) {
    EXPECT_EQ(store->get(object->uuid()), object);
    EXPECT_FALSE(before.contains(std::string(object->uuid())));
  }
  for (const auto& identifier : before) EXPECT_EQ(store->get(identifier), nullptr);

  // invalidateReferences re-keys every object at once, and the two tables still hold 100 entries
  // between them, so no entry is lost or doubled.
  store->invalidateReferences();
  EXPECT_EQ(store->groups().size() + store->fileReferences().size(), objects.size());
}

// Stores with the same content are equal only if the identifiers match too: the same group under
// "G2" makes the stores unequal.
TEST(StoreTest, EqualityComparesIdentifiersAndObjects) {
  auto left = PBXObjects::make({withId(PBXObject::create<PBXGroup>(), "G1")});
  auto same = PBXObjects::make({withId(PBXObject::create<PBXGroup>(), "G1")});
  auto renamed = PBXObjects::make({withId(PBXObject::create<PBXGroup>(), "G2")});
  EXPECT_TRUE(*left == *same);
  EXPECT_FALSE(*left == *renamed);
}

// groups() returns a copy, so a group added later does not appear in it.
TEST(StoreTest, SnapshotsDoNotSeeLaterChanges) {
  auto store = PBXObjects::make({PBXObject::create<PBXGroup>()});
  auto snapshot = store->groups();
  store->add(PBXObject::create<PBXGroup>());
  EXPECT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(store->groups().size(), 2u);
}

}  // namespace
}  // namespace tessel
