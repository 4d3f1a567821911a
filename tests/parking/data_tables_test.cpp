#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/offer_base_so.h"
#include "parking/station_base_so.h"
#include "parking/template_base_so.h"
#include "platform/json.h"
#include "tasks/task_sprite_base_so.h"

namespace carlot::parking {
namespace {

// Kinds written as numbers in the design tables (a station's request type, the station of an
// icon or a task picture, an offer's kind) were cast to int by nlohmann whatever the number: 1e30
// was undefined, 2.5 read as 2. A whole number within the int range is read; anything else refuses
// the table.
TEST(DataTablesTest, KindsWrittenAsNumbersAreWholeNumbersWithinTheIntRange) {
    struct Case {
        std::string number;
        std::optional<int> read;  // nothing: the table is refused with a JSON type error
    };
    const std::vector<Case> cases{
        {"2", 2},
        {"2.0", 2},
        {"-1", -1},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e30", std::nullopt},
        {"-1e300", std::nullopt},
        {"2.5", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const platform::Json number = platform::Json::parse(c.number);
        const platform::Json stations = {{"m_stationDataList", {{{"m_requestType", number}}}}};
        const platform::Json templates = {{"handlerSprites", {{{"Key", number}, {"Value", "s"}}}}};
        const platform::Json offers = {{"m_offers", {{{"m_type", number}}}}};
        const platform::Json pictures = {{"m_requestSprites", {{{"Key", number}, {"Value", "s"}}}}};
        if (c.read) {
            const RequestType type = static_cast<RequestType>(*c.read);
            EXPECT_EQ(stations.get<StationBaseSo>().m_stationDataList.at(0).m_requestType, type);
            EXPECT_EQ(templates.get<TemplateBaseSo>().handlerSprites.at(0).Key, type);
            EXPECT_EQ(offers.get<economy::OfferBaseSo>().m_offers.at(0).m_type,
                      static_cast<economy::OfferType>(*c.read));
            EXPECT_EQ(pictures.get<tasks::TaskSpriteBaseSo>().m_requestSprites.at(0).Key, type);
        } else {
            EXPECT_THROW(stations.get<StationBaseSo>(), platform::Json::type_error);
            EXPECT_THROW(templates.get<TemplateBaseSo>(), platform::Json::type_error);
            EXPECT_THROW(offers.get<economy::OfferBaseSo>(), platform::Json::type_error);
            EXPECT_THROW(pictures.get<tasks::TaskSpriteBaseSo>(), platform::Json::type_error);
        }
    }
}

}  // namespace
}  // namespace carlot::parking
