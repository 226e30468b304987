/*
 * Exercises the decoding of project entries. ObjectDecoder reads typed values from one entry's
 * dictionary and throws DecodingError with a message naming the entry's identifier and isa.
 * PBXObjectParser picks an object kind from isa and turns each identifier into a reference shared
 * through the ProjectDecodingContext's repository. parseAll is checked to give the same store, and
 * the same first error, whether it runs on one thread or eight. Entries come either from old-style
 * property-list text through dictionaryOf or from PlistDictionary values built directly. Tests
 * that change platform::setMaxThreads set it back to 0 when done.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Platform/Parallel.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Project/PBXObjectParser.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"
#include "Tessel/Utils/ProjectDecodingContext.hpp"

namespace tessel {
namespace {

// Dereferences the dictionary result without a check, so the text must be a dictionary literal;
// every caller here passes one.
platform::PlistDictionary dictionaryOf(const std::string& text) {
  return *platform::readOldStylePropertyList(text).dictionary();
}

// One decoding case: the entry text and the number expected for key n, or nullopt when
// decodeIntIfPresent should give nothing.
struct IntCase {
  const char* entry;
  std::optional<std::uint64_t> number;
};

TEST(DecodingTest, NumbersAreDecimalTexts) {
  ProjectDecodingContext context(nullptr);
  // Only decimal digits, optionally after a plus sign, decode. An empty text, a lone sign, a
  // leading space, trailing letters and a value one past the uint64 maximum all give nullopt
  // rather than an error, as does a missing key.
  const IntCase cases[] = {
      {"{ n = \"\"; }", std::nullopt},
      {"{ n = 12; }", 12},
      {"{ n = \"+7\"; }", 7},
      {"{ n = 12a; }", std::nullopt},
      {"{ n = \" 12\"; }", std::nullopt},
      {"{ n = \"+\"; }", std::nullopt},
      {"{ n = 18446744073709551615; }", 18446744073709551615ull},
      {"{ n = 18446744073709551616; }", std::nullopt},
      {"{ other = 1; }", std::nullopt},
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    auto entry = dictionaryOf(text);
    // The context has no object store (nullptr); reading plain values from one entry does not need
    // one.
    ObjectDecoder decoder(entry, "ID", context);
    EXPECT_EQ(decoder.decodeIntIfPresent("n"), number);
  }
  // Typed values, as a non-text plist would give them: Booleans count as 1 and 0, but a negative
  // integer throws where a bad text gave nullopt.
  platform::PlistDictionary typed = {{"yes", true}, {"no", false}, {"negative", std::int64_t{-1}}};
  ObjectDecoder decoder(typed, "ID", context);
  EXPECT_EQ(decoder.decodeIntIfPresent("yes"), 1u);
  EXPECT_EQ(decoder.decodeIntIfPresent("no"), 0u);
  EXPECT_THROW(decoder.decodeIntIfPresent("negative"), DecodingError);
}

TEST(DecodingTest, BooleansAreTheNumbersZeroAndOne) {
  ProjectDecodingContext context(nullptr);
  // isa is set so that error messages name the kind as well as the identifier.
  auto entry = dictionaryOf("{ isa = PBXGroup; f = 0; t = 1; two = 2; seven = 7; yes = YES; }");
  ObjectDecoder decoder(entry, "ABC", context);
  EXPECT_EQ(decoder.decodeIntBoolIfPresent("f"), false);
  EXPECT_EQ(decoder.decodeIntBoolIfPresent("t"), true);
  // YES is a text, not a number, so it gives nullopt rather than true; only the numbers 0 and 1
  // map to Booleans.
  EXPECT_EQ(decoder.decodeIntBoolIfPresent("yes"), std::nullopt);
  EXPECT_EQ(decoder.decodeIntBoolIfPresent("absent"), std::nullopt);
  for (const char* key : {"two", "seven"}) {
    try {
      decoder.decodeIntBoolIfPresent(key);
      // ADD_FAILURE rather than FAIL keeps the loop going, so both keys are checked even if the
      // first does not throw.
      ADD_FAILURE() << key;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Case::dataCorrupted);
      EXPECT_EQ(error.description(), std::string("Cannot read object ABC (PBXGroup): the value of \"") + key +
                                         "\" is invalid: Expected to decode Bool but found a number that is not 0 or 1");
    }
  }
}

TEST(DecodingTest, RequiredKeysAndTypesGiveErrorsNamingTheObject) {
  ProjectDecodingContext context(nullptr);
  // list holds an array, which gives a type-mismatch error distinct from the one for the missing
  // name key.
  auto entry = dictionaryOf("{ isa = PBXNativeTarget; list = (a); }");
  ObjectDecoder decoder(entry, "T1", context);
  try {
    decoder.decodeString("name");
    FAIL();
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.localizedDescription(), "Cannot read object T1 (PBXNativeTarget): the key \"name\" is missing.");
  }
  try {
    decoder.decodeString("list");
    FAIL();
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.description(),
              "Cannot read object T1 (PBXNativeTarget): the value of \"list\" has the wrong type (expected a string "
              "but found array).");
  }
}

TEST(DecodingTest, UntypedValuesKeepTheirKinds) {
  ProjectDecodingContext context(nullptr);
  // D holds a date and C an array ending in data.
  platform::PlistDictionary entry = {
      {"settings",
       platform::PlistDictionary{{"A", "1"},
                                 {"B", std::int64_t{5}},
                                 {"C", platform::PlistArray{std::int64_t{5}, "x", platform::PlistData{1, 2}}},
                                 {"D", platform::PlistDate{3}}}}};
  ObjectDecoder decoder(entry, "ID", context);
  auto settings = decoder.decodeDictionary("settings");
  // Date and data values are dropped, inside arrays too, while texts and integers keep their own
  // kinds rather than turning into texts.
  platform::PlistDictionary expected = {{"A", "1"}, {"B", std::int64_t{5}}, {"C", platform::PlistArray{std::int64_t{5}, "x"}}};
  EXPECT_EQ(settings, expected);
}

// Parses one entry under identifier ID and returns the kind of PBXObjectError it throws. If
// parsing succeeds it records a failure and returns objectsReleased, a kind no caller expects, so
// the caller's comparison fails as well.
PBXObjectError::Case parseError(const std::string& entry) {
  ProjectDecodingContext context(nullptr);
  PBXObjectParser parser(context);
  try {
    parser.parse("ID", platform::readOldStylePropertyList(entry));
  } catch (const PBXObjectError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "parsed: " << entry;
  return PBXObjectError::Case::objectsReleased;
}

TEST(ParserTest, IsaSelectsTheKind) {
  // isa must be a text naming a known kind exactly. A missing or array-valued isa gives
  // missingIsa, while a wrong letter case or an unsupported kind gives unknownElement.
  EXPECT_EQ(parseError("{ name = x; }"), PBXObjectError::Case::missingIsa);
  EXPECT_EQ(parseError("{ isa = (PBXGroup); }"), PBXObjectError::Case::missingIsa);
  EXPECT_EQ(parseError("{ isa = pbxgroup; }"), PBXObjectError::Case::unknownElement);
  EXPECT_EQ(parseError("{ isa = PBXFileSystemSynchronizedRootGroup; }"), PBXObjectError::Case::unknownElement);
  // A plain file element has no table in the store; reading it would lose the entry.
  EXPECT_EQ(parseError("{ isa = PBXFileElement; }"), PBXObjectError::Case::unknownElement);

  ProjectDecodingContext context(nullptr);
  PBXObjectParser parser(context);
  // The entry's own reference key is ignored: uuid and reference come from the identifier passed
  // to parse, and that reference resolves back to the very object returned.
  auto object = parser.parse("REAL", platform::readOldStylePropertyList("{ isa = PBXSourcesBuildPhase; reference = FAKE; }"));
  EXPECT_EQ(object->isa(), "PBXSourcesBuildPhase");
  EXPECT_EQ(object->uuid(), "REAL");
  EXPECT_FALSE(object->reference()->isTemporary());
  EXPECT_EQ(object->reference()->getObject<PBXSourcesBuildPhase>(), object);
}

TEST(ParserTest, EveryIdentifierIsOneSharedReference) {
  // With a real store, every identifier named anywhere in the entries resolves through the
  // context's repository.
  auto objects = PBXObjects::make();
  ProjectDecodingContext context(objects);
  PBXObjectParser parser(context);
  parser.parseAll(dictionaryOf(R"({
    P1 = { isa = PBXSourcesBuildPhase; files = (F1, F2); };
    P2 = { isa = PBXResourcesBuildPhase; files = (F1); };
  })"));
  auto first = objects->sourcesBuildPhases().find("P1");
  auto second = objects->resourcesBuildPhases().find("P2");
  ASSERT_TRUE(first && second);
  // F1 appears in both phases; comparing raw pointers checks that both hold one shared reference,
  // not two equal ones.
  EXPECT_EQ((*first->fileReferences)[0].get(), (*second->fileReferences)[0].get());
  // A dangling identifier links to the document's store and is reported as not found.
  EXPECT_EQ((*first->fileReferences)[1]->objects(), objects);
  try {
    (*first->fileReferences)[1]->getThrowingObject<PBXObject>();
    FAIL();
  } catch (const PBXObjectError& error) {
    EXPECT_EQ(error.kind(), PBXObjectError::Case::objectNotFound);
    EXPECT_EQ(error.reference(), "F2");
  }
}

// Builds a property-list text with count pairs of entries. Each pair is a native target whose
// identifier is i * 7919 as 24 hexadecimal digits, and a sources phase keyed by S plus that
// identifier whose files list names the target. With brokenEvery set, the targets at indices
// brokenEvery - 1, 2 * brokenEvery - 1 and so on lack their name; with 97, entries 96, 193 and so
// on.
std::string manyEntries(int count, int brokenEvery = 0) {
  std::string text = "{\n";
  for (int i = 0; i < count; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "%024X", i * 7919);
    bool broken = brokenEvery && i % brokenEvery == brokenEvery - 1;
    text += std::string(id) + " = { isa = PBXNativeTarget; " + (broken ? "" : "name = \"T" + std::to_string(i) + "\"; ") +
            "}; " + "S" + id + " = { isa = PBXSourcesBuildPhase; files = (" + id + "); };\n";
  }
  return text + "}";
}

TEST(ParserTest, ParallelDecodingGivesTheSameStoreAsSerial) {
  auto entries = dictionaryOf(manyEntries(3000));
  // Sets the thread limit for one parse and resets it afterwards, so the two runs differ only in
  // how many threads may be used.
  auto decode = [&](std::size_t threads) {
    platform::setMaxThreads(threads);
    auto objects = PBXObjects::make();
    ProjectDecodingContext context(objects);
    PBXObjectParser(context).parseAll(entries);
    platform::setMaxThreads(0);
    return objects;
  };
  auto serial = decode(1);
  auto parallel = decode(8);
  EXPECT_EQ(serial->nativeTargets().size(), 3000u);
  EXPECT_EQ(serial->sourcesBuildPhases().size(), 3000u);
  EXPECT_TRUE(*serial == *parallel);
  // Beyond the stores comparing equal, targets must come out in the same order with the same
  // names.
  auto a = serial->nativeTargets().objects();
  auto b = parallel->nativeTargets().objects();
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i]->uuid(), b[i]->uuid());
    ASSERT_EQ(a[i]->name, b[i]->name);
  }
}

TEST(ParserTest, TheFailureReportedIsTheSmallestIdentifiers) {
  // 2000 entries with every 97th target missing its name, so about twenty entries fail. Serial and
  // parallel runs must both report the same one.
  auto entries = dictionaryOf(manyEntries(2000, 97));
  for (std::size_t threads : {1u, 8u}) {
    platform::setMaxThreads(threads);
    ProjectDecodingContext context(nullptr);
    try {
      PBXObjectParser(context).parseAll(entries);
      ADD_FAILURE();
    } catch (const DecodingError& error) {
      char id[32];
      std::snprintf(id, sizeof id, "%024X", 96 * 7919);
      // Entry 96 is the first broken one; identifiers grow with the index.
      EXPECT_EQ(error.object(), std::string(id) + " (PBXNativeTarget)");
    }
  }
  // Restores the default limit, which the loop leaves at 8.
  platform::setMaxThreads(0);
}

}  // namespace
}  // namespace tessel

namespace tessel {
namespace {

TEST(ReferenceRepositoryTest, OneSharedReferencePerIdentifierText) {
  ProjectDecodingContext context(nullptr);
  // The repository keeps one reference per exact identifier text, letter case included, and gives
  // the same shared pointer back on later requests.
  auto& repository = context.objectReferenceRepository();
  repository.reserve(8);
  // Xcode's 24 hexadecimal digits, the same digits in lower case (another identifier), and texts
  // of other forms; enough of them that the tables grow past their reserved size.
  std::vector<std::string> identifiers = {"0123456789ABCDEF01234567", "0123456789abcdef01234567",
                                          "0123456789ABCDEF0123456", "0123456789ABCDEF012345678",
                                          "G123456789ABCDEF01234567", "TEMP_1", ""};
  for (int i = 0; i < 3000; ++i) {
    char text[32];
    // Three 8-digit hexadecimal parts; the middle one is i, so every generated text differs from
    // the others and is 24 digits long.
    std::snprintf(text, sizeof text, "%08X%08X%08X", i * 2654435761u, i, 7u);
    identifiers.emplace_back(text);
  }
  std::vector<ReferencePtr> references;
  for (const auto& identifier : identifiers) references.push_back(repository.getOrCreate(identifier, context.objects()));
  // A size equal to the number of texts shows that no two texts share an entry.
  EXPECT_EQ(repository.size(), identifiers.size());
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    SCOPED_TRACE(identifiers[i]);
    EXPECT_EQ(references[i]->value(), identifiers[i]);
    EXPECT_FALSE(references[i]->isTemporary());
    // A fresh copy of the text checks that lookup goes by content, after the tables have grown.
    EXPECT_EQ(repository.getOrCreate(std::string(identifiers[i]), context.objects()), references[i]);
  }
}

}  // namespace
}  // namespace tessel
