/*
 * Exercises FReadDeviceId, which fills an IdentStore from one or more identification requests,
 * against answers built by identAnswer and queued or produced by the fake port. The tests cover
 * how a pass chains requests by read code and next object id, and how the object-5 text chooses
 * ModuleType. They also cover which malformed first answers end the pass offline with the store
 * untouched, and how texts carry over from one pass to the next. A pass counts once on the link:
 * one good count when it succeeds, one error when it fails.
 */
#include "LinkFixture.h"

#include "exchange/Frame.h"
#include "exchange/Routines.h"
#include "service/Cp1251.h"

#include <gtest/gtest.h>

namespace {

using Objects = std::vector<std::pair<int, QByteArray>>;

// An identification answer from address 1; `announced` < 0 means the real object count.
QByteArray identAnswer(int readCode, const Objects &objects, int announced = -1)
{
    // Bytes 0 to 6 are address 1, 0x2B, 0x0E, the read code and three fixed bytes; byte 7 holds
    // the object count. Each object follows as id, length and text, and the CRC is appended last.
    QByteArray a = LinkFixture::bytes({0x01, 0x2B, 0x0E, readCode, 0x01, 0x00, 0x00});
    a.append(char(announced < 0 ? int(objects.size()) : announced));
    for (const auto &[id, text] : objects) {
        a.append(char(id)).append(char(text.size()));
        a += text;
    }
    return withCrc(a);
}

// kBasic holds ids 0 to 2 for read code 1 and kRegular holds ids 3 to 6 for read code 2, the split
// the chained requests expect.
const Objects kBasic = {{0, "Velmar"}, {1, "PC-1"}, {2, "1.02"}};
const Objects kRegular = {{3, "www"}, {4, "Controller"}, {5, "WG-43-R"}, {6, "App"}};

struct IdentFixture : LinkFixture {
    IdentStore ident;
    bool pass() { return FReadDeviceId(link, ident); }
};

TEST(Identification, TwoAnswersFillAllObjectsAndMatchTheType)
{
    IdentFixture f;
    f.port.queueAnswer(identAnswer(1, kBasic));
    f.port.queueAnswer(identAnswer(2, kRegular));
    EXPECT_TRUE(f.pass());
    ASSERT_EQ(f.port.writes().size(), 2);
    EXPECT_EQ(f.port.writes()[0], LinkFixture::frame({0x01, 0x2B, 0x0E, 0x01, 0x00}));
    // After ids 0 to 2 arrive, the second request asks for read code 2 starting at object 3, the
    // id after the last one received.
    EXPECT_EQ(f.port.writes()[1], LinkFixture::frame({0x01, 0x2B, 0x0E, 0x02, 0x03}));
    EXPECT_TRUE(f.ident.Online);
    EXPECT_TRUE(f.ident.Identified);
    EXPECT_EQ(f.ident.ModuleType, ModuleType::WG43);
    EXPECT_EQ(f.ident.text(4), "Controller");
    EXPECT_EQ(f.link.goodCount(), 1);   // one per pass, not per answer
    EXPECT_EQ(f.link.errorCount(), 0);
}

TEST(Identification, CyrillicModelNameMatchesThePvXType)
{
    IdentFixture f;
    f.port.queueAnswer(identAnswer(1, kBasic));
    // Only object 5 comes back, so a third request for object 6 follows; the Cyrillic letter is
    // encoded in CP1251.
    f.port.queueAnswer(identAnswer(2, {{5, cp1251::encode(u"PV-\u0425 WG-\u0425.R")}}));
    f.port.queueAnswer(identAnswer(2, {{6, ""}}));
    EXPECT_TRUE(f.pass());
    EXPECT_EQ(f.ident.ModuleType, ModuleType::WGXU);   // the first hit in table order wins
}

TEST(Identification, UnknownModelIsOnlineButUnidentified)
{
    IdentFixture f;
    f.port.setResponder([](const QByteArray &req) {
        // Byte 3 of the request is the read code: read code 1 gets the basic objects and anything
        // else gets an unknown model name.
        return req[3] == 1 ? identAnswer(1, kBasic) : identAnswer(2, {{3, "u"}, {4, "p"}, {5, "XYZ"}, {6, ""}});
    });
    EXPECT_TRUE(f.pass());
    EXPECT_TRUE(f.ident.Online);
    EXPECT_FALSE(f.ident.Identified);
    EXPECT_EQ(f.ident.ModuleType, ModuleType::Undefined);
}

TEST(Identification, ExceptionToReadCodeTwoKeepsOnlineAndTheOldRegularObjects)
{
    IdentFixture f;
    // The preset regular text and type stand for an earlier pass; the exception answer must leave
    // both in place.
    f.ident.DeviceId[5] = "WG-41";
    f.ident.ModuleType = ModuleType::WG41;
    f.port.queueAnswer(identAnswer(1, {{0, "New vendor"}, {1, "P"}, {2, "2"}}));
    // 0xAB is 0x2B with its top bit set, an exception answer that is five bytes with its CRC,
    // hence the dwbytes=5 log line.
    f.port.queueAnswer(LinkFixture::frame({0x01, 0xAB, 0x02}));
    EXPECT_TRUE(f.pass());
    EXPECT_TRUE(f.ident.Online);
    EXPECT_EQ(f.ident.text(0), "New vendor");
    EXPECT_EQ(f.ident.text(5), "WG-41");
    EXPECT_EQ(f.ident.ModuleType, ModuleType::WG41);
    EXPECT_EQ(f.link.goodCount(), 1);
    EXPECT_EQ(f.link.errorCount(), 0);
    EXPECT_EQ(f.logged("Error: dwbytes=5"), 1);
}

// Answers that end the pass at the first request: offline, one error, store untouched.
struct BadAnswer {
    const char *name;
    QByteArray answer;
    QString log;   // expected detailed-log line, empty = none
};

class MalformedIdent : public ::testing::TestWithParam<BadAnswer> {};

TEST_P(MalformedIdent, EndsThePassOfflineWithOneErrorAndKeepsTheStore)
{
    IdentFixture f;
    f.ident.DeviceId[5] = "WG-03";
    f.ident.ModuleType = ModuleType::WG03;
    f.ident.Identified = true;
    f.ident.Online = true;
    f.port.queueAnswer(GetParam().answer);
    // The responder would answer any further request well, so a second write would show that the
    // pass went on after the bad answer.
    f.port.setResponder([](const QByteArray &) { return identAnswer(1, kBasic); });   // must not be asked
    EXPECT_FALSE(f.pass());
    EXPECT_EQ(f.port.writes().size(), 1);
    EXPECT_FALSE(f.ident.Online);
    EXPECT_EQ(f.ident.ModuleType, ModuleType::WG03);
    EXPECT_TRUE(f.ident.Identified);
    EXPECT_EQ(f.ident.text(5), "WG-03");
    // Object 0 was not preset and stays empty, which shows that nothing from the bad answer was
    // stored.
    EXPECT_TRUE(f.ident.DeviceId[0].isEmpty());
    EXPECT_EQ(f.link.errorCount(), 1);
    EXPECT_EQ(f.link.goodCount(), 0);
    if (!GetParam().log.isEmpty()) {
        EXPECT_EQ(f.logged(GetParam().log), 1) << f.logLines.join('|').toStdString();
    }
}

QByteArray corrupted(QByteArray a)
{
    // Flips the lowest bit of the last CRC byte, so the frame fails its checksum while its body
    // stays intact.
    a[a.size() - 1] = char(a[a.size() - 1] ^ 0x01);
    return a;
}

QByteArray eightObjects()
{
    Objects o;
    // The ids run 0 to 6 and then 0 again, eight objects in all; such an answer must end the pass
    // as a failure without a log line.
    for (int i = 0; i < 8; ++i)
        o.emplace_back(i % 7, "x");
    return identAnswer(1, o);
}

QByteArray overLengthGuard()
{
    // 8 + 2 + 120 + 2 + 122 = 254 > 253 once the second object's length is known.
    return identAnswer(1, {{0, QByteArray(120, 'a')}, {1, QByteArray(122, 'b')}});
}

QByteArray wrongReadCode()
{
    // A read-code-2 answer to the first request, which asks for read code 1; the CRC is valid, so
    // only the header check can reject it.
    QByteArray a = LinkFixture::bytes({0x01, 0x2B, 0x0E, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 'v'});
    return withCrc(a);
}

// Each case's name becomes its test name. wrongAddress changes the address byte to 2 and
// recomputes the CRC, so only the header check fails. truncatedObject keeps 14 bytes: 8 header
// bytes, 2 for the first object and 4 of its 6 text bytes.
INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedIdent,
    ::testing::Values(BadAnswer{"silence", QByteArray(), "Error: dwbytes=0"},
                      BadAnswer{"shortHead", LinkFixture::bytes({0x01, 0x2B, 0x0E, 0x01, 0x01}), "Error: dwbytes=5"},
                      BadAnswer{"badCrc", corrupted(identAnswer(1, kBasic)), "FastCRC16"},
                      BadAnswer{"wrongAddress", withCrc(identAnswer(1, kBasic).replace(0, 1, "\x02").chopped(2)),
                                "Error: Ошибка заголовка"},
                      BadAnswer{"wrongReadCode", wrongReadCode(), "Error: Ошибка заголовка"},
                      // The CRC is checked before the header: only "FastCRC16" for this one.
                      BadAnswer{"wrongAddressAndBadCrc", corrupted(identAnswer(1, kBasic).replace(0, 1, "\x02")), "FastCRC16"},
                      BadAnswer{"eightObjects", eightObjects(), ""},
                      BadAnswer{"lengthGuard", overLengthGuard(), ""},
                      BadAnswer{"truncatedObject", identAnswer(1, kBasic).left(14), "Error: dwbytes=4"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Identification, LengthGuardAllowsExactly253Bytes)
{
    IdentFixture f;
    // 8 + 2 + 120 + 2 + 121 = 253.
    f.port.queueAnswer(identAnswer(1, {{0, QByteArray(120, 'a')}, {1, QByteArray(121, 'b')}, }));
    // The first answer ends at id 1, so the next request asks for id 2. Silence on any request
    // after that still leaves the pass successful.
    f.port.queueAnswer(identAnswer(1, {{2, "r"}}));
    f.port.queueSilence();
    EXPECT_TRUE(f.pass());
    EXPECT_EQ(f.ident.DeviceId[1].size(), 121);
}

TEST(Identification, AnswerWithoutObjectsOrWithOnlyHighIdsEndsThePass)
{
    // An empty object list, and a list holding only ids 7 and 200, each stop after the first
    // request, yet the pass succeeds and the device is online.
    for (const Objects &objects : {Objects{}, Objects{{7, "seven"}, {200, "x"}}}) {
        IdentFixture f;
        f.port.setResponder([&](const QByteArray &) { return identAnswer(1, objects); });
        EXPECT_TRUE(f.pass());
        EXPECT_EQ(f.port.writes().size(), 1);
        EXPECT_TRUE(f.ident.Online);
    }
}

TEST(Identification, HighIdsAreIgnoredAndDoNotMoveTheNextRequest)
{
    IdentFixture f;
    // Id 9 lies outside 0 to 6 and is skipped, so the second request still starts at object 3.
    f.port.queueAnswer(identAnswer(1, {{0, "V"}, {1, "P"}, {2, "R"}, {9, "nine"}}));
    f.port.queueAnswer(identAnswer(2, kRegular));
    EXPECT_TRUE(f.pass());
    ASSERT_EQ(f.port.writes().size(), 2);
    EXPECT_EQ(f.port.writes()[1][4], 3);
    EXPECT_EQ(f.ident.ModuleType, ModuleType::WG43);
}

TEST(Identification, ObjectsOneAtATimeAreAskedInTurnAndRepeatsEndThePass)
{
    IdentFixture f;
    // A device that answers each request with the object asked for.
    f.port.setResponder([](const QByteArray &req) {
        // Byte 4 of the request is the object id asked for; the answer carries just that object
        // under the same read code.
        const int id = req[4];
        return identAnswer(req[3], {{id, QByteArray("obj") + char('0' + id)}});
    });
    EXPECT_TRUE(f.pass());
    // Seven requests, one for each id from 0 to 6.
    EXPECT_EQ(f.port.writes().size(), 7);
    EXPECT_EQ(f.ident.text(6), "obj6");

    // A device that always answers with object 0 must not keep the pass going.
    IdentFixture g;
    // The second answer repeats id 0 instead of advancing, which ends the pass after two requests
    // instead of looping.
    g.port.setResponder([](const QByteArray &) { return identAnswer(1, {{0, "V"}}); });
    EXPECT_TRUE(g.pass());
    EXPECT_EQ(g.port.writes().size(), 2);
}

TEST(Identification, TextsOutliveAPassThatDoesNotCarryThem)
{
    IdentFixture f;
    f.port.queueAnswer(identAnswer(1, kBasic));
    f.port.queueAnswer(identAnswer(2, kRegular));
    ASSERT_TRUE(f.pass());
    f.port.queueAnswer(identAnswer(1, {{0, "Other"}, {1, "P"}, {2, "R"}}));
    // The second pass gets only the basic objects and then silence, yet succeeds; object 5 keeps
    // its text from the first pass.
    f.port.queueSilence();
    ASSERT_TRUE(f.pass());
    EXPECT_EQ(f.ident.text(0), "Other");
    EXPECT_EQ(f.ident.text(5), "WG-43-R");
    EXPECT_EQ(f.link.goodCount(), 2);
}

} // namespace
