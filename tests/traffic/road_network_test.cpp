/*
 * Reads road networks from JSON and writes them back, checking defaults, flag values and the exact
 * text of each error. The tests start from one small valid document: the reading test checks its
 * parsed form, and the error test spoils a fresh copy in one place per case. Reading returns an
 * empty result on failure and fills the error string, which starts with the file name given by the
 * caller and then names the element at fault. Loading adds the step from a resource name to parsed
 * JSON, with parse errors that carry the line.
 */
#include "traffic/road_network.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/resources.h"
#include "support/fixture_roads.h"

namespace carlot::traffic {
namespace {

// Parses a new document on each call, so a test may change its copy freely. The first way leaves
// out width and clientType to exercise the defaults, and gives its road kind as a list of names;
// the second gives all three as numbers.
platform::Json Small() {
    return platform::Json::parse(R"({
      "wayWidth": 2.5,
      "ways": [
        {"m_name": "in", "Id": "w-in", "startPoint": [0, 0, 0], "endPoint": [10, 0, 0],
         "roadType": ["Enter"]},
        {"m_name": "up", "Id": "w-up", "startPoint": [10, 0, 0], "endPoint": [10, 0, 10],
         "width": 4, "roadType": 6, "clientType": 3}],
      "intersectionPoints": [{"name": "corner", "w1Id": "w-in", "w2Id": "w-up",
                              "point": [10, 0, 0]}],
      "obstacles": [{"startPoint": [5, 0, -1], "endPoint": [5, 0, 1], "width": 1}]})");
}

TEST(RoadNetworkTest, ReadsWaysPointsAndObstacles) {
    std::string error;
    auto network = ReadRoadNetwork(Small(), "roads.json", error);
    ASSERT_TRUE(network) << error;
    EXPECT_FLOAT_EQ(network->wayWidth, 2.5f);
    ASSERT_EQ(network->ways.size(), 2u);
    const Way& in = *network->ways[0];
    EXPECT_EQ(in.ToString(), "in");
    EXPECT_EQ(in.Id, "w-in");
    EXPECT_EQ(in.roadType, RoadType::Enter);
    EXPECT_FLOAT_EQ(in.width, 2.5f);  // the common width when the way gives none
    EXPECT_EQ(in.clientType, ClientType::All);
    EXPECT_FALSE(in.Vehicles.has_value());
    const Way& up = *network->ways[1];
    // Read from the number 6, which is 4 + 2: the flags Enter and Exit.
    EXPECT_EQ(up.roadType, RoadType::Enter | RoadType::Exit);
    EXPECT_FLOAT_EQ(up.width, 4.0f);
    EXPECT_EQ(up.clientType, ClientType::Car | ClientType::Motorcycle);
    ASSERT_EQ(network->intersectionPoints.size(), 1u);
    // The file lists \"in\" first and \"up\" second; asking in the other order shows that a point
    // matches its pair of ways either way round.
    EXPECT_TRUE(network->intersectionPoints[0].IsEqual(up, in));
    ASSERT_EQ(network->obstacles.size(), 1u);
    EXPECT_EQ(network->obstacles[0].EndPoint(), glm::vec3(5, 0, 1));
}

TEST(RoadNetworkTest, WrittenNetworksReadBackTheSame) {
    RoadNetwork fixture = test::FixtureRoads();
    platform::Json written = WriteRoadNetwork(fixture);
    std::string error;
    auto again = ReadRoadNetwork(written, "fixture", error);
    ASSERT_TRUE(again) << error;
    // The networks are compared through their JSON form, so a field the writer left out would go
    // unnoticed here.
    EXPECT_EQ(WriteRoadNetwork(*again), written);
    // Guards against a writer that drops ways: both JSON texts would still agree, but the count
    // would not.
    EXPECT_EQ(again->ways.size(), fixture.ways.size());
}

TEST(RoadNetworkTest, RoadKindsReadFromNamesListsAndNumbers) {
    struct Case {
        const char* json;
        bool ok;
        RoadType type;
    };
    // Numbers are sums of flags: 10 is 8 + 2, Animation and Exit. 16 and -1 hold bits that belong
    // to no road kind, and one unknown name spoils a whole list.
    const Case cases[] = {
        {R"(["Enter", "Exit"])", true, RoadType::Enter | RoadType::Exit},
        {R"("Animation")", true, RoadType::Animation},
        {R"(["Gameplay"])", true, RoadType::Gameplay},
        {R"(["None"])", true, RoadType::None},
        {"10", true, RoadType::Animation | RoadType::Exit},
        {R"(["Enter", "Sidewalk"])", false, RoadType::None},
        {"16", false, RoadType::None},
        {"-1", false, RoadType::None},
    };
    for (const Case& c : cases) {
        RoadType type = RoadType::None;
        EXPECT_EQ(RoadTypeFromJson(platform::Json::parse(c.json), type), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(type, c.type) << c.json;
            // Writing may choose another form than the one read, such as names for the number 10,
            // so the round trip compares the value and not the text.
            RoadType back = RoadType::None;
            EXPECT_TRUE(RoadTypeFromJson(RoadTypeToJson(type), back));
            EXPECT_EQ(back, type) << c.json;
        }
    }
}

TEST(RoadNetworkTest, BadNetworksNameTheFileAndTheElement) {
    struct Case {
        const char* name;
        // Changes the valid document in one place, so the expected error can have only that cause.
        std::function<void(platform::Json&)> spoil;
        const char* error;
    };
    // The road kind beyond int is 2^32 + 1, which would turn into 1 if cut to 32 bits. The message
    // must show the full number.
    const Case cases[] = {
        {"unknown top key", [](platform::Json& j) { j["lanes"] = 1; },
         "roads.json: network: unknown key \"lanes\""},
        {"no ways", [](platform::Json& j) { j.erase("ways"); },
         "roads.json: ways: expected a list of ways"},
        {"unknown way key", [](platform::Json& j) { j["ways"][1]["speed"] = 3; },
         "roads.json: ways[1]: unknown key \"speed\""},
        {"duplicate id", [](platform::Json& j) { j["ways"][1]["Id"] = "w-in"; },
         "roads.json: ways[1].Id: \"w-in\" is used by an earlier way"},
        {"empty id", [](platform::Json& j) { j["ways"][0]["Id"] = ""; },
         "roads.json: ways[0].Id: must not be empty"},
        {"bad point",
         [](platform::Json& j) {
             j["ways"][0]["endPoint"] = {1, 2};
         },
         "roads.json: ways[0].endPoint: expected [x, y, z]"},
        {"bad kind", [](platform::Json& j) { j["ways"][0]["roadType"] = "Lane"; },
         "roads.json: ways[0].roadType: unknown road kind \"Lane\""},
        {"no kind", [](platform::Json& j) { j["ways"][0].erase("roadType"); },
         "roads.json: ways[0].roadType: missing"},
        {"bad client type", [](platform::Json& j) { j["ways"][0]["clientType"] = 300; },
         "roads.json: ways[0].clientType: expected vehicle kind flags 0 to 127"},
        // Beyond the int range: read as a plain int it would wrap to a valid kind (4294967299 is
        // 3).
        {"client type beyond int",
         [](platform::Json& j) { j["ways"][0]["clientType"] = 4294967299LL; },
         "roads.json: ways[0].clientType: expected vehicle kind flags 0 to 127"},
        {"road kind beyond int", [](platform::Json& j) { j["ways"][0]["roadType"] = 4294967297LL; },
         "roads.json: ways[0].roadType: unknown road kind 4294967297"},
        {"point to no way", [](platform::Json& j) { j["intersectionPoints"][0]["w2Id"] = "w-x"; },
         "roads.json: intersectionPoints[0].w2Id: no way has the id \"w-x\""},
        {"obstacle without end", [](platform::Json& j) { j["obstacles"][0].erase("endPoint"); },
         "roads.json: obstacles[0].endPoint: missing"},
        {"bad width", [](platform::Json& j) { j["wayWidth"] = 0; },
         "roads.json: network.wayWidth: must be greater than 0"},
    };
    for (const Case& c : cases) {
        platform::Json json = Small();
        c.spoil(json);
        std::string error;
        EXPECT_FALSE(ReadRoadNetwork(json, "roads.json", error)) << c.name;
        // The whole text is compared, so rewording a message in the reader means changing this
        // table too.
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(RoadNetworkTest, LoadingReportsParseErrorsWithTheirPlace) {
    // The directory does not exist, so the only content that can be found is what Override
    // supplies.
    platform::Resources resources{"/nonexistent-carlot-data"};
    resources.Override("runs/x/roads.json", "{\n  \"ways\": [,]\n}");
    std::string error;
    EXPECT_FALSE(LoadRoadNetwork(resources, "runs/x/roads.json", error));
    // rfind with position 0 tests for a prefix. The stray comma stands on the second line of the
    // text, hence the 2.
    EXPECT_EQ(error.rfind("runs/x/roads.json:2:", 0), 0u) << error;
    // Nothing was supplied under this name. The error string still holds the parse error from
    // before, so the check below also proves that it was replaced.
    EXPECT_FALSE(LoadRoadNetwork(resources, "runs/y/roads.json", error));
    EXPECT_EQ(error.rfind("runs/y/roads.json", 0), 0u) << error;
}

}  // namespace
}  // namespace carlot::traffic
