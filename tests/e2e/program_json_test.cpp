/*
 * Builds JSON text through chained JsonWriter calls and compares it with exact expected strings,
 * then checks the static helpers that quote text and print bytes as hex.
 */
#include <gtest/gtest.h>

#include "hosts/common/JsonWriter.h"

namespace {

TEST(ProgramJson, NestsObjectsAndArraysWithCommasOnlyBetweenElements) {
    JsonWriter json;
    json.beginObject();
    json.key("scene").value("game");
    json.key("discs").beginArray().value(27).value(28).endArray();
    json.key("empty").beginArray().endArray();
    // The expected text pins number formatting: 320.5 keeps its fraction, while 195.0 below comes
    // out as 195.
    json.key("window").beginObject().key("open").value(false).key("x").value(320.5).endObject();
    json.key("buttons")
        .beginArray()
        .beginObject()
        .key("x")
        .value(195.0)
        .endObject()
        .beginObject()
        .key("x")
        .value(445.0)
        .endObject()
        .endArray();
    json.key("none").null();
    json.endObject();
    EXPECT_EQ(json.text(),
              R"({"scene":"game","discs":[27,28],"empty":[],"window":{"open":false,"x":320.5},)"
              R"("buttons":[{"x":195},{"x":445}],"none":null})");
}

TEST(ProgramJson, TextsFromTablesAndStoresStayValidJson) {
    // Quotes, backslashes, line feeds, the control bytes of move records and Cyrillic text.
    EXPECT_EQ(JsonWriter::quote("a\"b\\c\nd\x08\x09"), R"("a\"b\\c\nd\u0008\t")");
    EXPECT_EQ(JsonWriter::quote("Реверси %s"), "\"Реверси %s\"");
    // Each byte gives two lowercase digits, so 0x08 keeps its leading zero.
    EXPECT_EQ(JsonWriter::hex(std::string_view("\x08\x33\xff", 3)), "0833ff");
    EXPECT_EQ(JsonWriter::hex(""), "");
}

}  // namespace
