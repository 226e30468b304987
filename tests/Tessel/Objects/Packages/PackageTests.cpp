/*
 * Tests reading, writing and comparing XCRemoteSwiftPackageReference and
 * XCSwiftPackageProductDependency objects through KindFixture, which parses object entries into a
 * project and encodes single objects back. Round trips cover every requirement kind and keys
 * written in alphabetical order. Reads must keep unknown requirement kinds as they were read and
 * fail with DecodingError naming the bad key. A package's name comes from its URL, and a product
 * dependency reaches its package through a shared reference, so renaming the package shows in the
 * dependency's output.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "tests/Tessel/Objects/ProjectObject/KindFixture.hpp"

namespace tessel {
namespace {

using testing::expectRoundTrip;
using testing::KindFixture;
using Requirement = XCRemoteSwiftPackageReference::VersionRequirement;

TEST(RemotePackageTest, EveryRequirementFormRoundTrips) {
  // Each entry must decode and re-encode to the same text: keys in alphabetical order (branch
  // before kind, comments before repositoryURL), and the key comment built from the name derived
  // from the URL.
  expectRoundTrip({
      R"(P1 /* XCRemoteSwiftPackageReference "Sparkle" */ = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://github.com/sparkle-project/Sparkle.git";
	requirement = {
		kind = upToNextMajorVersion;
		minimumVersion = 2.9.5;
	};
};
)",
      R"(P2 /* XCRemoteSwiftPackageReference "Zip" */ = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://github.com/marmelroy/Zip.git";
	requirement = {
		kind = revision;
		revision = 059e7346082d02de16220cd79df7db18ddeba8c3;
	};
};
)",
      R"(P3 /* XCRemoteSwiftPackageReference "Kit" */ = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://example.com/tools/Kit.git/";
	requirement = {
		kind = versionRange;
		maximumVersion = 3.0.0;
		minimumVersion = 2.1.0;
	};
};
)",
      R"(P4 /* XCRemoteSwiftPackageReference "Kit" */ = {
	isa = XCRemoteSwiftPackageReference;
	comments = "pinned for the release";
	repositoryURL = "git@example.com:tools/Kit.git";
	requirement = {
		kind = exactVersion;
		version = 1.0.0;
	};
};
)",
      R"(P5 /* XCRemoteSwiftPackageReference "Kit" */ = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://example.com/Kit";
	requirement = {
		branch = release/2.x;
		kind = branch;
	};
};
)",
      R"(P6 /* XCRemoteSwiftPackageReference "Kit" */ = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://example.com/Kit";
	requirement = {
		kind = upToNextMinorVersion;
		minimumVersion = 1.2.0;
	};
};
)",
      // Neither URL nor requirement: only "isa", and an empty name in the key's comment.
      R"(P7 /* XCRemoteSwiftPackageReference "" */ = {
	isa = XCRemoteSwiftPackageReference;
};
)",
  });
}

TEST(RemotePackageTest, RequirementsReadIntoTheirCases) {
  KindFixture fixture(R"(
P1 = { isa = XCRemoteSwiftPackageReference; requirement = { kind = versionRange; minimumVersion = 1.0; maximumVersion = 2.0; }; };
P2 = { isa = XCRemoteSwiftPackageReference; requirement = { kind = branch; branch = main; revision = abc; }; };
P3 = { isa = XCRemoteSwiftPackageReference; repositoryURL = "https://example.com/Kit.git"; };
)");
  // A version range keeps its minimum as value() and its maximum as maximumVersion().
  auto range = fixture.get<XCRemoteSwiftPackageReference>("P1")->versionRequirement;
  ASSERT_TRUE(range);
  EXPECT_EQ(*range, Requirement::range("1.0", "2.0"));
  EXPECT_EQ(range->value(), "1.0");
  EXPECT_EQ(range->maximumVersion(), "2.0");

  // A key the kind does not name is ignored, and not written back.
  auto branch = fixture.get<XCRemoteSwiftPackageReference>("P2");
  EXPECT_EQ(branch->versionRequirement, Requirement::branch("main"));
  // Without a URL the name in the key comment is empty, and the revision key is dropped because
  // the branch kind does not name it.
  EXPECT_EQ(fixture.encode("P2"), R"(P2 /* XCRemoteSwiftPackageReference "" */ = {
	isa = XCRemoteSwiftPackageReference;
	requirement = {
		branch = main;
		kind = branch;
	};
};
)");

  // With no requirement key the requirement is absent and none is written.
  auto bare = fixture.get<XCRemoteSwiftPackageReference>("P3");
  EXPECT_FALSE(bare->versionRequirement);
  EXPECT_EQ(fixture.encode("P3"), R"(P3 /* XCRemoteSwiftPackageReference "Kit" */ = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://example.com/Kit.git";
};
)");
}

TEST(RemotePackageTest, AnUnknownKindIsKeptAsRead) {
  // The kind words are case-sensitive: "Branch" is none of them.
  const std::string entry = R"(P1 /* XCRemoteSwiftPackageReference "Kit" */ = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://example.com/Kit.git";
	requirement = {
		branch = main;
		extra = (
			a,
		);
		kind = Branch;
	};
};
)";
  KindFixture fixture(entry);
  auto requirement = fixture.get<XCRemoteSwiftPackageReference>("P1")->versionRequirement;
  ASSERT_TRUE(requirement);
  // An unknown kind reads as Case::other, keeps its word and its other keys, including the "extra"
  // list, and round-trips unchanged.
  EXPECT_EQ(requirement->kind(), Requirement::Case::other);
  EXPECT_EQ(requirement->kindWord(), "Branch");
  EXPECT_NE(*requirement, Requirement::branch("main"));
  fixture.expectRoundTrip({entry});
}

// Each requirement is missing the key its kind needs, or has one of the wrong type (a list for
// revision), and the DecodingError must name that key.
TEST(RemotePackageTest, BrokenRequirementsFailTheRead) {
  struct Case {
    const char* requirement;
    const char* key;
  };
  const Case cases[] = {
      {"{ minimumVersion = 1.0; }", "kind"},
      {"{ kind = versionRange; minimumVersion = 1.0; }", "maximumVersion"},
      {"{ kind = exactVersion; minimumVersion = 1.0; }", "version"},
      {"{ kind = revision; revision = (abc); }", "revision"},
      {"{ kind = upToNextMajorVersion; }", "minimumVersion"},
  };
  for (const auto& [requirement, key] : cases) {
    SCOPED_TRACE(requirement);
    try {
      KindFixture(std::string("P1 = { isa = XCRemoteSwiftPackageReference; requirement = ") + requirement + "; };");
      ADD_FAILURE() << "read";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.key(), key);
    }
  }
  // A requirement that is not a dictionary, or a URL that is not a string, also fails the read;
  // the key is not checked.
  EXPECT_THROW(KindFixture("P1 = { isa = XCRemoteSwiftPackageReference; requirement = main; };"), DecodingError);
  EXPECT_THROW(KindFixture("P1 = { isa = XCRemoteSwiftPackageReference; repositoryURL = (a); };"), DecodingError);
}

// Trailing and doubled slashes are skipped and every ".git" is removed, so "My.gitkit.git" gives
// "Mykit" and ".git" alone gives an empty name; no URL, an empty one or only slashes give no name.
TEST(RemotePackageTest, NameIsTheLastComponentOfTheUrlWithoutGit) {
  struct Case {
    std::optional<std::string> url;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"https://example.com/tools/Kit.git", "Kit"},
      {"https://example.com/tools/Kit.git/", "Kit"},
      {"https://example.com//tools//Kit//", "Kit"},
      {"https://example.com/My.gitkit.git", "Mykit"},
      {"https://example.com/Kit.git.git", "Kit"},
      {"https://example.com/.git", ""},
      {"Kit", "Kit"},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"///", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [url, name] : cases) {
    SCOPED_TRACE(url.value_or("<absent>"));
    // Created with an empty URL, which is then replaced by the case's URL or removed.
    auto package = PBXObject::create<XCRemoteSwiftPackageReference>("", std::nullopt);
    package->repositoryURL = url;
    EXPECT_EQ(package->name(), name);
  }
}

// isEqual ignores the identifier but compares the exact URL, the requirement's presence, kind and
// versions, and the comments; a product dependency never equals a package.
TEST(RemotePackageTest, EqualityComparesUrlRequirementAndComments) {
  auto make = [](std::optional<Requirement> requirement) {
    return PBXObject::create<XCRemoteSwiftPackageReference>("https://example.com/Kit.git", std::move(requirement));
  };
  auto a = make(Requirement::upToNextMajorVersion("1.0.0"));
  EXPECT_TRUE(a->isEqual(*make(Requirement::upToNextMajorVersion("1.0.0"))));  // other identifier
  EXPECT_FALSE(a->isEqual(*make(Requirement::upToNextMinorVersion("1.0.0"))));
  EXPECT_FALSE(a->isEqual(*make(Requirement::upToNextMajorVersion("1.0.1"))));
  EXPECT_FALSE(a->isEqual(*make(std::nullopt)));
  EXPECT_FALSE(make(std::nullopt)->isEqual(*a));
  EXPECT_TRUE(make(std::nullopt)->isEqual(*make(std::nullopt)));
  EXPECT_FALSE(make(Requirement::range("1", "2"))->isEqual(*make(Requirement::range("1", "3"))));
  auto commented = make(Requirement::upToNextMajorVersion("1.0.0"));
  commented->comments = "note";
  EXPECT_FALSE(a->isEqual(*commented));
  auto otherUrl = make(Requirement::upToNextMajorVersion("1.0.0"));
  otherUrl->repositoryURL = "https://example.com/Kit";
  EXPECT_FALSE(a->isEqual(*otherUrl));
  EXPECT_FALSE(a->isEqual(*PBXObject::create<XCSwiftPackageProductDependency>("Kit", a)));
}

// A package for product dependencies to link to as P1.
constexpr const char* kPackage = R"(P1 = {
	isa = XCRemoteSwiftPackageReference;
	repositoryURL = "https://github.com/microsoft/plcrashreporter.git";
	requirement = { kind = upToNextMajorVersion; minimumVersion = 1.8.1; };
};
)";

TEST(ProductDependencyTest, RoundTripsWithAndWithoutPackage) {
  // D1's package link is written with a comment built from the package's name; D3's name holds a
  // space and is written quoted.
  expectRoundTrip(
      {
          R"(D1 /* CrashReporter */ = {
	isa = XCSwiftPackageProductDependency;
	package = P1 /* XCRemoteSwiftPackageReference "plcrashreporter" */;
	productName = CrashReporter;
};
)",
          // A local package's product.
          R"(D2 /* Articles */ = {
	isa = XCSwiftPackageProductDependency;
	productName = Articles;
};
)",
          R"(D3 /* Secrets Kit */ = {
	isa = XCSwiftPackageProductDependency;
	comments = "from the local package";
	productName = "Secrets Kit";
};
)",
      },
      kPackage);
}

// The reference is kept after the read even when it names nothing (NOPE) or an object that is not
// a package (D1); package() then gives nullptr, and the package key is left out when written.
TEST(ProductDependencyTest, ADanglingPackageIsDroppedWhenWritten) {
  KindFixture fixture(std::string(kPackage) + R"(
D1 = { isa = XCSwiftPackageProductDependency; package = NOPE; productName = Kit; };
D2 = { isa = XCSwiftPackageProductDependency; package = D1; productName = Kit; };
)");
  for (const char* identifier : {"D1", "D2"}) {
    SCOPED_TRACE(identifier);
    auto dependency = fixture.get<XCSwiftPackageProductDependency>(identifier);
    EXPECT_TRUE(dependency->packageReference);
    EXPECT_EQ(dependency->package(), nullptr);
    EXPECT_EQ(fixture.encode(identifier), std::string(identifier) + R"( /* Kit */ = {
	isa = XCSwiftPackageProductDependency;
	productName = Kit;
};
)");
  }
  // productName is required and must be a string.
  EXPECT_THROW(KindFixture("D1 = { isa = XCSwiftPackageProductDependency; package = P1; };"), DecodingError);
  EXPECT_THROW(KindFixture("D1 = { isa = XCSwiftPackageProductDependency; productName = (a); };"), DecodingError);
}

TEST(ProductDependencyTest, PackageLinksByReference) {
  KindFixture fixture(kPackage);
  auto store = fixture.proj.objects();
  auto package = PBXObject::create<XCRemoteSwiftPackageReference>("https://example.com/Kit.git", std::nullopt);
  auto dependency = PBXObject::create<XCSwiftPackageProductDependency>("Kit", package);
  store->add(package);
  store->add(dependency);
  // The dependency holds the package's own reference object, not a copy of its identifier.
  EXPECT_EQ(dependency->packageReference, package->reference());
  EXPECT_EQ(dependency->package(), package);

  // The writer's renaming of the package is seen through the link.
  package->reference()->fix("NEWPACKAGE");
  auto entry = dependency->plistKeyAndValue(fixture.proj, std::string(dependency->uuid())).second;
  EXPECT_EQ(*entry.find("package")->string(), CommentedString("NEWPACKAGE", "XCRemoteSwiftPackageReference \"Kit\""));

  // Clearing the package removes the reference and the package key from the output.
  dependency->setPackage(nullptr);
  EXPECT_EQ(dependency->packageReference, nullptr);
  EXPECT_EQ(dependency->plistKeyAndValue(fixture.proj, std::string(dependency->uuid())).second.find("package"), nullptr);
}

TEST(ProductDependencyTest, EqualityComparesNamePackageIdentifierAndComments) {
  KindFixture fixture(std::string(kPackage) + R"(
P2 = { isa = XCRemoteSwiftPackageReference; repositoryURL = "https://github.com/microsoft/plcrashreporter.git";
	   requirement = { kind = upToNextMajorVersion; minimumVersion = 1.8.1; }; };
D1 = { isa = XCSwiftPackageProductDependency; package = P1; productName = Kit; };
D2 = { isa = XCSwiftPackageProductDependency; package = P1; productName = Kit; };
D3 = { isa = XCSwiftPackageProductDependency; package = P2; productName = Kit; };
D4 = { isa = XCSwiftPackageProductDependency; package = P1; productName = Kat; };
D5 = { isa = XCSwiftPackageProductDependency; productName = Kit; };
D6 = { isa = XCSwiftPackageProductDependency; package = P1; productName = Kit; comments = x; };
)");
  // D2 matches D1 in name and package identifier; D3 links P2, D4 has another name, D5 no package
  // and D6 comments, so each differs.
  auto d1 = fixture.get("D1");
  EXPECT_TRUE(d1->isEqual(*fixture.get("D2")));
  // Equal packages behind different identifiers do not make the links equal.
  EXPECT_TRUE(fixture.get("P1")->isEqual(*fixture.get("P2")));
  for (const char* other : {"D3", "D4", "D5", "D6"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(d1->isEqual(*fixture.get(other)));
  }
}

}  // namespace
}  // namespace tessel
