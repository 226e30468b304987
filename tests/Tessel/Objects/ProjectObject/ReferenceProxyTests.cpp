/*
 * Tests the PBXReferenceProxy kind, which stands for another project's product and links through
 * "remoteRef" to a PBXContainerItemProxy. kOtherProject supplies that proxy, the file reference it
 * points into and a products group. The tests cover the printed layout, remote() resolving only to
 * a container proxy, read failures, the object's initializer and equality.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXReferenceProxy.hpp"
#include "tests/Tessel/Objects/ProjectObject/KindFixture.hpp"

namespace tessel {
namespace {

using testing::KindFixture;

// Another project's product, as a project that references that project holds it.
constexpr const char* kOtherProject = R"(
FR1 = { isa = PBXFileReference; lastKnownFileType = "wrapper.pb-project"; path = Alamofire.xcodeproj; sourceTree = "<group>"; };
X1 = { isa = PBXContainerItemProxy; containerPortal = FR1; proxyType = 2; remoteGlobalIDString = F8111E3319A95C8B0040E7D1; remoteInfo = "Alamofire iOS"; };
G1 = { isa = PBXGroup; children = (RP1, RP2); name = Products; sourceTree = "<group>"; };
)";

TEST(ReferenceProxyTest, RoundTrips) {
  // The key comment is taken from "path": RP2 has name "Tests" yet is commented with its path.
  // Keys absent from an entry, such as sourceTree in RP4, are not written. The fragment is read
  // together with kOtherProject, so X1 resolves.
  testing::expectRoundTrip(
      {
          R"(RP1 /* Alamofire.framework */ = {
	isa = PBXReferenceProxy;
	fileType = wrapper.framework;
	path = Alamofire.framework;
	remoteRef = X1 /* PBXContainerItemProxy */;
	sourceTree = BUILT_PRODUCTS_DIR;
};
)",
          R"(RP2 /* Alamofire iOS Tests.xctest */ = {
	isa = PBXReferenceProxy;
	fileType = wrapper.cfbundle;
	includeInIndex = 0;
	name = Tests;
	path = "Alamofire iOS Tests.xctest";
	remoteRef = X1 /* PBXContainerItemProxy */;
	sourceTree = BUILT_PRODUCTS_DIR;
};
)",
          // Without a path the key has no comment, even with a name; a dangling proxy keeps its comment.
          R"(RP3 = {
	isa = PBXReferenceProxy;
	name = Named;
	remoteRef = GONE /* PBXContainerItemProxy */;
};
)",
          R"(RP4 /* lib.a */ = {
	isa = PBXReferenceProxy;
	path = lib.a;
};
)",
      },
      kOtherProject);
}

TEST(ReferenceProxyTest, RemoteResolvesOnlyToAProxy) {
  KindFixture fixture(std::string(kOtherProject) + R"(
RP1 = { isa = PBXReferenceProxy; fileType = wrapper.framework; path = A.framework; remoteRef = X1; sourceTree = BUILT_PRODUCTS_DIR; };
RP2 = { isa = PBXReferenceProxy; path = B.framework; remoteRef = FR1; };
RP3 = { isa = PBXReferenceProxy; path = C.framework; };
)");
  auto proxy = fixture.get<PBXReferenceProxy>("RP1");
  // remote() yields the object only when the link resolves to a PBXContainerItemProxy. RP2 links
  // to a file reference and gets null; RP3 has no "remoteRef" at all, so even its reference is
  // null.
  EXPECT_EQ(proxy->remote(), fixture.get("X1"));
  EXPECT_EQ(proxy->fileType, "wrapper.framework");
  EXPECT_EQ(proxy->sourceTree, PBXSourceTree::buildProductsDir());
  EXPECT_EQ(fixture.get<PBXReferenceProxy>("RP2")->remote(), nullptr);
  EXPECT_EQ(fixture.get<PBXReferenceProxy>("RP3")->remoteReference, nullptr);

  proxy->setRemote(nullptr);
  // A null remote removes "remoteRef" from the next write.
  EXPECT_EQ(fixture.encode("RP1").find("remoteRef"), std::string::npos);
  proxy->setRemote(fixture.get<PBXContainerItemProxy>("X1"));
  EXPECT_EQ(proxy->remoteReference->value(), "X1");

  // A fileType that is an array fails the read, and so does a remoteRef that is a table.
  // includeInIndex = 3 also fails, while 0 reads, as in RP2 above.
  for (const char* entry : {"RP = { isa = PBXReferenceProxy; fileType = (a); };",
                            "RP = { isa = PBXReferenceProxy; remoteRef = { a = b; }; };",
                            "RP = { isa = PBXReferenceProxy; includeInIndex = 3; };"}) {
    SCOPED_TRACE(entry);
    EXPECT_THROW(KindFixture{entry}, DecodingError);
  }
}

TEST(ReferenceProxyTest, MadeWithItsOwnInitializer) {
  KindFixture fixture(kOtherProject);
  // The proxy is made outside the store. Its sourceTree is the built-products directory, and the
  // name-or-flag argument is left empty.
  auto proxy = PBXObject::create<PBXReferenceProxy>(std::optional<std::string>("wrapper.framework"),
                                                    std::optional<std::string>("Kit.framework"), std::nullopt,
                                                    fixture.get<PBXContainerItemProxy>("X1"),
                                                    PBXSourceTree::buildProductsDir());
  EXPECT_TRUE(proxy->reference()->isTemporary());
  EXPECT_EQ(proxy->remote(), fixture.get("X1"));
  // Unset by the initializer, the flag is empty, and the written text has no "includeInIndex".
  EXPECT_FALSE(proxy->includeInIndex);
  // "RPX" is never added to the store; plistKeyAndValue only needs the identifier to print the key
  // and its path comment.
  EXPECT_EQ(testing::entryText(proxy->plistKeyAndValue(fixture.proj, "RPX")), R"(RPX /* Kit.framework */ = {
	isa = PBXReferenceProxy;
	fileType = wrapper.framework;
	path = Kit.framework;
	remoteRef = X1 /* PBXContainerItemProxy */;
	sourceTree = BUILT_PRODUCTS_DIR;
};
)");
}

TEST(ReferenceProxyTest, Equality) {
  // X1 and X2 exist in neither store. D therefore differs from A only in the identifier its link
  // holds.
  KindFixture fixture(R"(
A = { isa = PBXReferenceProxy; fileType = wrapper.framework; path = A.framework; remoteRef = X1; };
B = { isa = PBXReferenceProxy; fileType = wrapper.framework; path = A.framework; remoteRef = X1; };
C = { isa = PBXReferenceProxy; fileType = wrapper.cfbundle; path = A.framework; remoteRef = X1; };
D = { isa = PBXReferenceProxy; fileType = wrapper.framework; path = A.framework; remoteRef = X2; };
E = { isa = PBXReferenceProxy; fileType = wrapper.framework; path = B.framework; remoteRef = X1; };
F = { isa = PBXReferenceProxy; path = A.framework; remoteRef = X1; };
R = { isa = PBXFileReference; path = A.framework; };
)");
  EXPECT_TRUE(fixture.get("A")->isEqual(*fixture.get("B")));
  // C changes fileType, D the remote link and E the path. F lacks fileType, and R is a file
  // reference with the same path.
  for (const char* other : {"C", "D", "E", "F", "R"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(fixture.get("A")->isEqual(*fixture.get(other)));
  }
}

}  // namespace
}  // namespace tessel
