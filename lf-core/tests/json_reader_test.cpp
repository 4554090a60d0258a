// The reading rules of the codec, proved on the model's own records through both readers: the
// text reader and the value reader (which gets the same input parsed first).

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"
#include "model/config.h"

namespace lf {
namespace {

using test::describe;
using test::expect_both;
using test::ReadCase;
using test::Readers;
using test::readers_of;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(JsonReader, ObjectForm) {
  // Each row holds a name, the readers of one type, the input and the expected outcome: "ok" with
  // the record written back as compact JSON, or "error" with the message. Absent members take
  // their defaults, except required ones such as x, y and trigger. The row with "FIT":"nonsense"
  // succeeds only because the key does not match: read as fit, that spelling would be refused.
  expect_both({
      {"members in any order", readers_of<AppRule>,
       R"({"enabled":false,"action":"mute","id":"r1"})",
       R"(ok {"id":"r1","process":"","condition":"foreground","action":"mute","enabled":false})"},
      {"unknown member with nested values is skipped", readers_of<Assignment>,
       R"({"extra":{"a":[1,{"b":null}],"c":"d"},"wallpaperId":"w","more":[[],{},-1.5e3,true]})",
       R"(ok {"monitorId":"*","wallpaperId":"w","fit":"cover"})"},
      {"unknown key repeated is skipped", readers_of<Assignment>,
       R"({"x":1,"x":[2],"fit":"center"})",
       R"(ok {"monitorId":"*","wallpaperId":"","fit":"center"})"},
      {"keys are case-sensitive", readers_of<Assignment>, R"({"WallpaperId":"w","FIT":"nonsense"})",
       R"(ok {"monitorId":"*","wallpaperId":"","fit":"cover"})"},
      {"empty object gives the defaults", readers_of<Playlist>, "{}",
       R"(ok {"id":"","name":"","wallpaperIds":[],"intervalSecs":900,"shuffle":false})"},
      {"string for a record", readers_of<Playlist>, R"("p")",
       R"(error invalid type: string "p", expected struct Playlist)"},
      {"number for a record", readers_of<Settings>, "5",
       "error invalid type: integer `5`, expected struct Settings"},
      {"null for a record", readers_of<WallpaperFolder>, "null",
       "error invalid type: null, expected struct WallpaperFolder"},
      {"bool for the document", readers_of<Config>, "true",
       "error invalid type: boolean `true`, expected struct Config"},
      {"missing x", readers_of<MotionRegion>, R"({"y":0.5})", "error missing field `x`"},
      {"missing y", readers_of<MotionRegion>, R"({"x":0.5,"radius":1})", "error missing field `y`"},
      {"missing trigger", readers_of<ScheduleRule>, R"({"id":"r","name":"n"})",
       "error missing field `trigger`"},
  });
}

TEST(JsonReader, NullOnlyForOptionalMembers) {
  // A default stands in for an absent member, never for a null or a value of the wrong type. In an
  // optional member null means none, and none is left out when writing, whereas empty text is a
  // value and is written. The "optional enum null" row expects the closing brace straight after
  // monitorId, which shows that no fit was written.
  expect_both({
      {"bool", readers_of<AppRule>, R"({"enabled":null})",
       "error invalid type: null, expected a boolean"},
      {"integer", readers_of<Playlist>, R"({"intervalSecs":null})",
       "error invalid type: null, expected u64"},
      {"float", readers_of<WallpaperProfile>, R"({"volume":null})",
       "error invalid type: null, expected f32"},
      {"text", readers_of<WallpaperFolder>, R"({"name":null})",
       "error invalid type: null, expected a string"},
      {"path", readers_of<MediaVariant>, R"({"path":null})",
       "error invalid type: null, expected path string"},
      {"list", readers_of<Playlist>, R"({"wallpaperIds":null})",
       "error invalid type: null, expected a sequence"},
      {"record", readers_of<Settings>, R"({"ledSync":null})",
       "error invalid type: null, expected struct LedSyncConfig"},
      {"enum", readers_of<Assignment>, R"({"fit":null})", "error invalid type: null"},
      {"list element", readers_of<Playlist>, R"({"wallpaperIds":["a",null]})",
       "error invalid type: null, expected a string"},
      {"optional null is none and not written", readers_of<WallpaperFolder>,
       R"({"color":null,"id":"f"})", R"(ok {"id":"f","name":"","wallpaperIds":[]})"},
      {"optional empty text is kept", readers_of<WallpaperFolder>, R"({"color":""})",
       R"(ok {"id":"","name":"","color":"","wallpaperIds":[]})"},
      {"optional enum null", readers_of<ScheduleRule>, R"({"trigger":["weekdays"],"fit":null})",
       R"("monitorId":"*"})"},
      {"wrong type is not replaced by the default", readers_of<AppRule>, R"({"enabled":"yes"})",
       R"(error invalid type: string "yes", expected a boolean)"},
  });
}

TEST(JsonReader, ArrayForm) {
  // Elements fill the fields in declaration order and missing ones at the end take defaults. If a
  // required field is among the missing, the error gives the count found and the full field count,
  // not the field's name: [0.5] supplies x but not y, so it reports length 1 against 5.
  // ScheduleRule counts 10 elements although nine are written back below, because its optional fit
  // is none.
  expect_both({
      {"empty array gives the defaults", readers_of<Assignment>, "[]",
       R"(ok {"monitorId":"*","wallpaperId":"","fit":"cover"})"},
      {"shorter array", readers_of<Assignment>, R"(["DISPLAY-2"])",
       R"(ok {"monitorId":"DISPLAY-2","wallpaperId":"","fit":"cover"})"},
      {"every field", readers_of<Assignment>, R"(["DISPLAY-1","w","contain"])",
       R"(ok {"monitorId":"DISPLAY-1","wallpaperId":"w","fit":"contain"})"},
      {"element in its own object form", readers_of<Assignment>, R"(["*","w",{"center":null}])",
       R"(ok {"monitorId":"*","wallpaperId":"w","fit":"center"})"},
      {"element null", readers_of<Assignment>, "[null]",
       "error invalid type: null, expected a string"},
      {"nested records in array form", readers_of<WallpaperProfile>,
       R"(["p","n","span",[["DISPLAY-1","w"]]])",
       R"(ok {"id":"p","name":"n","layout":"span","assignments":[{"monitorId":"DISPLAY-1","wallpaperId":"w","fit":"cover"}],"audio":false)"},
      {"required field past an empty array", readers_of<MotionRegion>, "[]",
       "error invalid length 0, expected struct MotionRegion with 5 elements"},
      {"required field past the end", readers_of<MotionRegion>, "[0.5]",
       "error invalid length 1, expected struct MotionRegion with 5 elements"},
      {"required fields present", readers_of<MotionRegion>, "[0.5,0.25]",
       R"(ok {"x":0.5,"y":0.25,"radius":0.12,"effect":"waterRipple","strength":1.0})"},
      {"rule without its trigger", readers_of<ScheduleRule>, R"(["a","b",true])",
       "error invalid length 3, expected struct ScheduleRule with 10 elements"},
      {"rule with its trigger", readers_of<ScheduleRule>, R"(["a","b",false,["monthlyDay",3]])",
       R"(ok {"id":"a","name":"b","enabled":false,"trigger":{"triggerType":"monthlyDay","day":3},"allDay":true,"startHhmm":"00:00","endHhmm":"23:59","wallpaperId":"","monitorId":"*"})"},
  });
}

TEST(JsonReader, UnitEnumForms) {
  // A plain enum value is either its spelling or an object with that spelling as the one key and
  // null as its value. Matching is exact in both forms. "blurDark" is accepted on input as another
  // name for acrylic and is written back as "acrylic", so reading and writing such a document
  // changes its text.
  expect_both({
      {"spelling", readers_of<LayoutMode>, R"("perMonitor")", R"(ok "perMonitor")"},
      {"one-member object with null", readers_of<LayoutMode>, R"({"perMonitor":null})",
       R"(ok "perMonitor")"},
      {"case differs", readers_of<LayoutMode>, R"("PerMonitor")",
       "error unknown variant `PerMonitor`, expected one of `clone`, `perMonitor`, `span`"},
      {"object key case differs", readers_of<LayoutMode>, R"({"permonitor":null})",
       "error unknown variant `permonitor`"},
      {"object value not null", readers_of<LayoutMode>, R"({"perMonitor":1})",
       "error invalid type: integer `1`"},
      {"object value an object", readers_of<LayoutMode>, R"({"perMonitor":{}})",
       "error invalid type: map"},
      {"empty object", readers_of<LayoutMode>, "{}", "error"},
      {"two members", readers_of<LayoutMode>, R"({"clone":null,"span":null})", "error"},
      {"number", readers_of<LayoutMode>, "1", "error invalid type: integer `1`"},
      {"array", readers_of<LayoutMode>, R"(["clone"])", "error invalid type: sequence"},
      {"null", readers_of<LayoutMode>, "null", "error invalid type: null"},
      {"alias", readers_of<TaskbarStyle>, R"("blurDark")", R"(ok "acrylic")"},
      {"alias in object form", readers_of<TaskbarStyle>, R"({"blurDark":null})", R"(ok "acrylic")"},
  });
}

// Every enum lists its accepted spellings, in order, when a spelling is unknown; each of them
// reads and the written ones are written back unchanged.
TEST(JsonReader, EnumSpellingLists) {
  struct EnumCase {
    Readers read;
    std::vector<std::string_view> accepted;
  };
  // The order of the spellings matters, because the error message lists them in this order. An
  // alias such as blurDark belongs in the list too. Anyone who adds, removes or reorders an enum's
  // values has to change its row here.
  const std::vector<EnumCase> cases = {
      {readers_of<BatteryPolicy>, {"keep", "reduce30", "pause"}},
      {readers_of<TaskbarStyle>, {"system", "transparent", "acrylic", "blurDark", "blur", "solid"}},
      {readers_of<UiTheme>, {"dark", "light", "eyecare", "system"}},
      {readers_of<TransitionStyle>, {"fade", "slide", "zoom", "none"}},
      {readers_of<LedProvider>, {"openRgb", "razerChroma", "webhook"}},
      {readers_of<AppRuleCondition>, {"foreground", "running"}},
      {readers_of<AppRuleAction>, {"pause", "mute", "keepRunning"}},
      {readers_of<WallpaperKind>, {"video", "image", "shader", "scene", "web"}},
      {readers_of<ParticleKind>,
       {"none", "snow", "rain", "fireflies", "stars", "sakura", "embers"}},
      {readers_of<WidgetPosition>, {"center", "topLeft", "topRight", "bottomLeft", "bottomRight"}},
      {readers_of<MotionEffect>, {"waterRipple", "windSway", "breathingGlow", "depthFloat"}},
      {readers_of<LayoutMode>, {"clone", "perMonitor", "span"}},
      {readers_of<FitMode>, {"cover", "contain", "stretch", "center"}},
  };
  for (const auto& c : cases) {
    std::string list;
    for (auto spelling : c.accepted) {
      // Builds the list as the message prints it, for example `clone`, `perMonitor`, `span`, with
      // a separator before each entry but the first.
      list += (list.empty() ? "`" : ", `") + std::string(spelling) + "`";
      const std::string quoted = "\"" + std::string(spelling) + "\"";
      const auto read = c.read.text(quoted);
      ASSERT_TRUE(read.ok) << read.text;
      // The alias reads as acrylic and so does not come back as it was given; the other spellings
      // must.
      if (spelling != "blurDark") {
        EXPECT_EQ(read.text, quoted);
      }
    }
    // Compared as a whole, not as a fragment, so this also fixes the end of the message: both
    // readers give the same words with no position after them. The wording stays "expected one of"
    // even for an enum with just two spellings.
    const std::string expected = "unknown variant `Nope`, expected one of " + list;
    EXPECT_EQ(c.read.text(R"("Nope")").text, expected);
    EXPECT_EQ(c.read.value(R"("Nope")").text, expected);
  }
}

TEST(JsonReader, Numbers) {
  // Integer fields refuse a number written with a fraction or an exponent as a wrong type, even
  // when it is whole, as 5.0 or 1e3. A whole number outside the field's range is a wrong value
  // instead. Some expectations stop before the closing backquote, so they do not depend on how the
  // digits after the point are printed. For the u64 one above the maximum just "error invalid" is
  // asked, since a parsed value holds such a number as floating point while the text reader still
  // sees its digits.
  expect_both({
      {"u8 largest", readers_of<RuleTrigger>, R"({"triggerType":"monthlyDay","day":255})",
       R"(ok {"triggerType":"monthlyDay","day":255})"},
      {"u8 too large", readers_of<RuleTrigger>, R"({"triggerType":"monthlyDay","day":256})",
       "error invalid value: integer `256`"},
      {"u8 negative", readers_of<RuleTrigger>, R"({"triggerType":"monthlyDay","day":-1})",
       "error invalid value: integer `-1`"},
      {"u8 whole float", readers_of<RuleTrigger>, R"({"triggerType":"monthlyDay","day":5.0})",
       "error invalid type: floating point `5"},
      {"u16 largest", readers_of<LedSyncConfig>, R"({"port":65535})", R"("port":65535,)"},
      {"u16 too large", readers_of<LedSyncConfig>, R"({"port":70000})",
       "error invalid value: integer `70000`"},
      {"u32 largest", readers_of<MediaVariant>, R"({"width":4294967295})",
       R"(ok {"label":"","width":4294967295,)"},
      {"u32 too large", readers_of<MediaVariant>, R"({"width":4294967296})",
       "error invalid value: integer `4294967296`"},
      {"u32 with fraction", readers_of<MediaVariant>, R"({"width":1920.5})",
       "error invalid type: floating point `1920.5`"},
      {"u32 whole float", readers_of<Settings>, R"({"fpsLimit":60.0})",
       "error invalid type: floating point `60"},
      {"u32 with exponent", readers_of<MediaVariant>, R"({"width":1e3})",
       "error invalid type: floating point `1"},
      {"u32 negative zero is zero", readers_of<MediaVariant>, R"({"height":-0})",
       R"(ok {"label":"","width":0,"height":0,)"},
      {"u64 largest", readers_of<Playlist>, R"({"intervalSecs":18446744073709551615})",
       R"("intervalSecs":18446744073709551615,)"},
      {"u64 too large", readers_of<Playlist>, R"({"intervalSecs":18446744073709551616})",
       "error invalid"},
      {"u64 negative", readers_of<Playlist>, R"({"intervalSecs":-1})",
       "error invalid value: integer `-1`"},
      {"i32 smallest", readers_of<RuleTrigger>,
       R"({"triggerType":"exactDate","year":-2147483648,"month":1,"day":1})",
       R"("year":-2147483648,)"},
      {"i32 too large", readers_of<RuleTrigger>,
       R"({"triggerType":"exactDate","year":2147483648,"month":1,"day":1})",
       "error invalid value: integer `2147483648`"},
      {"i32 too small", readers_of<RuleTrigger>,
       R"({"triggerType":"exactDate","year":-2147483649,"month":1,"day":1})",
       "error invalid value: integer `-2147483649`"},
      {"f32 from an integer", readers_of<WallpaperItem>, R"({"fps":60})", R"("fps":60.0,)"},
      {"f32 nearest value", readers_of<WallpaperProfile>, R"({"volume":0.65})",
       R"("volume":0.65,)"},
      {"f32 exponent", readers_of<WallpaperProfile>, R"({"volume":25E-2})", R"("volume":0.25,)"},
      {"f32 underflow reads zero", readers_of<WallpaperProfile>, R"({"volume":1e-50})",
       R"("volume":0.0,)"},
      {"f32 largest finite", readers_of<WallpaperProfile>, R"({"volume":3.4028234663852886e38})",
       R"("volume":3.4028235e+38,)"},
      {"f32 rounding to the largest finite", readers_of<WallpaperProfile>,
       R"({"volume":-3.40282356e38})", R"("volume":-3.4028235e+38,)"},
      {"f32 rounding to infinity", readers_of<WallpaperProfile>, R"({"volume":3.4028236e38})",
       "error invalid value"},
      {"f32 beyond range without exponent", readers_of<WallpaperProfile>,
       R"({"volume":1000000000000000000000000000000000000000.5})", "error invalid value"},
      {"f32 underflow without exponent", readers_of<WallpaperProfile>,
       R"({"volume":-0.00000000000000000000000000000000000000000000000001})", R"("volume":-0.0,)"},
      {"f32 underflow with a large mantissa", readers_of<WallpaperProfile>,
       R"({"volume":12345e-60})", R"("volume":0.0,)"},
      {"f32 beyond range", readers_of<WallpaperProfile>, R"({"volume":1e39})",
       "error invalid value"},
      {"f32 beyond range, negative", readers_of<WallpaperProfile>, R"({"volume":-3.5e38})",
       "error invalid value"},
      {"f64 from an integer", readers_of<SolarSlots>, R"({"latitude":40})", R"("latitude":40.0,)"},
      {"f64 keeps its width", readers_of<SolarSlots>, R"({"latitude":0.1})", R"("latitude":0.1,)"},
      {"string for a number", readers_of<WallpaperProfile>, R"({"volume":"1"})",
       R"(error invalid type: string "1", expected f32)"},
  });
}

TEST(JsonReader, Strings) {
  expect_both({
      {"standard escapes", readers_of<AppRule>,
       R"({"id":"\"\\\/\b\f\n\r\t\u00e9\u4E2D\ud83d\ude00"})",
       "ok {\"id\":\"\\\"\\\\/\\b\\f\\n\\r\\t\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\","},
      {"raw UTF-8", readers_of<AppRule>, "{\"id\":\"\xE5\x8C\x97\xE4\xBA\xAC\x7F\"}",
       "ok {\"id\":\"\xE5\x8C\x97\xE4\xBA\xAC\x7F\","},
      {"escaped control character", readers_of<AppRule>, R"({"id":"\u0001\u001F"})",
       R"(ok {"id":"\u0001\u001f",)"},
      {"number for text", readers_of<AppRule>, R"({"id":1})",
       "error invalid type: integer `1`, expected a string"},
  });
}

// Inputs that no JSON parser accepts, so only the text reader can be shown them.
TEST(JsonReader, TextSyntax) {
  struct Case {
    std::string_view input;
    std::string_view expect;
  };
  // Rows that name a single word such as "error" ask for a refusal and leave the wording open.
  // Space, tab, line feed and carriage return count as whitespace; a form feed does not, so it is
  // a missing value in front of the document and trailing characters behind it. Unknown members
  // such as x are skipped, yet their contents must still be well formed. A number too large for a
  // double is refused with its own text, while 1e-400 is accepted although it is too small for
  // one.
  const std::vector<Case> cases = {
      {"{}{}", "error trailing characters"},
      {"{} x", "error trailing characters"},
      {" \n\t{}\r\n ", "ok {\"version\":3,"},
      {"[\n3\n,\n[]\n]", "ok {\"version\":3,"},
      {"", "error EOF"},
      {"\f{}", "error expected value"},
      {"{}\f", "error trailing characters"},
      {"  \n", "error EOF"},
      {"{", "error EOF"},
      {R"({"version":3)", "error EOF"},
      {R"({"version":3,})", "error trailing comma"},
      {"[3,]", "error trailing comma"},
      {R"({"version" 3})", "error expected `:`"},
      {"{version:3}", "error key must be a string"},
      {R"({"version":3 "layout":"span"})", "error expected `,` or `}`"},
      {"[3 []]", "error expected `,` or `]`"},
      {"[3", "error EOF while parsing a list"},
      {R"({"version":3)", "error EOF while parsing an object"},
      {R"({"version":3, )", "error EOF while parsing an object"},
      {R"({"version":03})", "error invalid number"},
      {R"({"version":+3})", "error expected value"},
      {R"({"version":tru})", "error"},
      {R"({"x":nul})", "error expected ident"},
      {R"({"activeProfileId":"a)", "error EOF while parsing a string"},
      {"{\"activeProfileId\":\"a\nb\"}", "error control character"},
      {R"({"activeProfileId":"\x"})", "error invalid escape"},
      {R"({"activeProfileId":"\udc00"})", "error lone leading surrogate"},
      {R"({"activeProfileId":"\ud800"})", "error unexpected end of hex escape"},
      {"{\"activeProfileId\":\"\xC3\x28\"}", "error invalid unicode"},
      {R"({"x":"\q"})", "error invalid escape"},
      {R"({"x":1.})", "error"},
      {R"({"x":-})", "error"},
      {R"({"settings":{"volume":1e400}})", "error invalid value: number `1e400`"},
      {R"({"schedule":{"solar":{"latitude":-1e400}}})", "error invalid value: number `-1e400`"},
      {R"({"schedule":{"solar":{"latitude":1e-400}}})", "ok {"},
  };
  for (const auto& c : cases) {
    // describe puts "ok" or "error" in front, so a fragment that begins with one of them also
    // fixes the verdict. Matching by fragment leaves the position at the end of the message
    // unchecked; TextErrorsCarryLineAndColumn covers that.
    EXPECT_THAT(describe(test::read_text<Config>(c.input)), HasSubstr(c.expect)) << c.input;
  }
}

// Nesting inside an unknown member of the document: the document's object is the first level.
TEST(JsonReader, NestingDepth) {
  struct Case {
    // Counts the document's own object, so the unknown member holds levels - 1 nested containers.
    int levels;
    bool objects;
    bool ok;
  };
  // The limit lies between 127 and 128 levels and is the same for arrays and objects.
  for (const auto& c : std::vector<Case>{
           {127, false, true}, {128, false, false}, {127, true, true}, {128, true, false}}) {
    std::string text = "{\"x\":";
    // Starts at 1 because the object opened above is already the first level. With levels at 127
    // this adds 126 more.
    for (int i = 1; i < c.levels; ++i)
      text += c.objects ? "{\"x\":" : "[";
    // The innermost object has an open key that needs a value, whereas the innermost array may
    // stay empty.
    text += c.objects ? "1" : "";
    for (int i = 1; i < c.levels; ++i)
      text += c.objects ? "}" : "]";
    text += "}";
    const auto read = test::read_text<Config>(text);
    EXPECT_EQ(read.ok, c.ok) << c.levels << " " << read.text;
    if (!c.ok) {
      EXPECT_THAT(read.text, HasSubstr("recursion limit"));
    }
  }
  // The same limit holds inside the model's own records.
  std::string rules = R"({"schedule":{"rules":[{"trigger":{"triggerType":"weekdays","x":)";
  // The document, schedule, rules, the rule and its trigger are five levels already, so 122 arrays
  // bring the total to exactly 127. This shows that records the model knows use up the same
  // allowance as skipped values.
  for (int i = 0; i < 122; ++i)
    rules += "[";
  for (int i = 0; i < 122; ++i)
    rules += "]";
  rules += "}}]}}";
  EXPECT_TRUE(test::read_text<Config>(rules).ok);
  // The searched text is four characters long, so the bracket goes in directly after the colon. It
  // raises the depth from 127 to 128, which is one too many.
  rules.insert(rules.find("\"x\":") + 4, "[");
  rules.insert(rules.rfind(']'), "]");
  EXPECT_THAT(test::read_text<Config>(rules).text, HasSubstr("recursion limit"));
}

// Where the readers differ because the value reader's input was already parsed.
TEST(JsonReader, TextAndValueReaderDifferences) {
  struct Case {
    const char* name;
    Readers read;
    std::string_view input;
    std::string_view text_expect;
    std::string_view value_expect;
  };
  // A parsed object holds each key once with its last value, so the value reader cannot see a
  // repetition and takes the later one: layout becomes clone. The text reader meets both and
  // refuses. For arrays, the value reader knows the length beforehand and reports it, 4 for
  // Assignment's three fields, while the text reader stops after the last field and finds
  // something other than the closing bracket. Config has ten fields, so its row gives eleven
  // elements.
  const std::vector<Case> cases = {
      {"repeated known key", readers_of<Config>, R"({"layout":"span","layout":"clone"})",
       "error duplicate field `layout`", R"("layout":"clone")"},
      {"repeated known key in a nested record", readers_of<Config>,
       R"({"settings":{"audio":true,"audio":false}})", "error duplicate field `audio`",
       R"("audio":false)"},
      {"repeated tag", readers_of<RuleTrigger>,
       R"({"triggerType":"monthlyDay","day":1,"triggerType":"weekdays"})",
       "error duplicate field `triggerType`", R"(ok {"triggerType":"weekdays","days":[]})"},
      {"repeated variant field", readers_of<RuleTrigger>,
       R"({"triggerType":"monthlyDay","day":1,"day":2})", "error duplicate field `day`",
       R"(ok {"triggerType":"monthlyDay","day":2})"},
      {"too many elements", readers_of<Assignment>, R"(["*","w","cover",1])",
       "error trailing characters", "error invalid length 4, expected fewer elements in array"},
      {"document of eleven elements", readers_of<Config>,
       "[3,[],\"span\",[],{},[],{},[],null,[],1]", "error trailing characters",
       "error invalid length 11, expected fewer elements in array"},
  };
  // Both readers get the same input but are held to different outcomes, which is why these rows
  // cannot go through expect_both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(describe(c.read.text(c.input)), HasSubstr(c.text_expect));
    EXPECT_THAT(describe(c.read.value(c.input)), HasSubstr(c.value_expect));
  }
}

TEST(JsonReader, RuleTriggerForms) {
  const Readers trigger = readers_of<RuleTrigger>;
  // In object form the tag may stand anywhere, and fields that came before it still count. Members
  // of other variants are ignored without a type check, so "days":"not a list" does no harm to an
  // annualDate. Numbers are checked against their type's range but not the calendar: month 13 and
  // day 0 are kept, so users of a trigger must cope with them. In array form the tag comes first
  // and the lengths in errors leave it out: ["exactDate",2024,1] reports length 2 of 3. Weekdays
  // alone may omit its field.
  expect_both({
      {"tag after the field", trigger, R"({"day":15,"triggerType":"monthlyDay"})",
       R"(ok {"triggerType":"monthlyDay","day":15})"},
      {"tag between the fields", trigger,
       R"({"month":2,"triggerType":"exactDate","day":29,"year":2024})",
       R"(ok {"triggerType":"exactDate","year":2024,"month":2,"day":29})"},
      {"weekdays without days", trigger, R"({"triggerType":"weekdays"})",
       R"(ok {"triggerType":"weekdays","days":[]})"},
      {"days keep order and repeats", trigger, R"({"triggerType":"weekdays","days":[5,1,5]})",
       R"(ok {"triggerType":"weekdays","days":[5,1,5]})"},
      {"fields of other variants are ignored", trigger,
       R"({"triggerType":"annualDate","year":2024,"month":2,"day":29,"days":"not a list"})",
       R"(ok {"triggerType":"annualDate","month":2,"day":29})"},
      {"out of calendar values are kept", trigger,
       R"({"triggerType":"exactDate","year":-5,"month":13,"day":0})",
       R"(ok {"triggerType":"exactDate","year":-5,"month":13,"day":0})"},
      {"missing day", trigger, R"({"triggerType":"monthlyDay"})", "error missing field `day`"},
      {"missing year", trigger, R"({"triggerType":"exactDate","month":1,"day":1})",
       "error missing field `year`"},
      {"missing tag", trigger, R"({"day":1})", "error missing field `triggerType`"},
      {"unknown tag", trigger, R"({"triggerType":"Weekdays"})",
       "error unknown variant `Weekdays`, expected one of `exactDate`, `annualDate`, "
       "`monthlyDay`, `weekdays`"},
      {"tag of another type", trigger, R"({"triggerType":1,"day":1})",
       "error invalid type: integer `1`, expected variant identifier"},
      {"tag null", trigger, R"({"triggerType":null})",
       "error invalid type: null, expected variant identifier"},
      {"day too large", trigger, R"({"triggerType":"monthlyDay","day":256})",
       "error invalid value: integer `256`"},
      {"days not a list", trigger, R"({"triggerType":"weekdays","days":null})",
       "error invalid type: null, expected a sequence"},
      {"day with a fraction in days", trigger, R"({"triggerType":"weekdays","days":[1,2.5]})",
       "error invalid type: floating point `2.5`"},
      {"array form", trigger, R"(["annualDate",2,29])",
       R"(ok {"triggerType":"annualDate","month":2,"day":29})"},
      {"array form weekdays without days", trigger, R"(["weekdays"])",
       R"(ok {"triggerType":"weekdays","days":[]})"},
      {"empty array", trigger, "[]", "error missing field `triggerType`"},
      {"array with a number for the tag", trigger, "[1]",
       "error invalid type: integer `1`, expected variant identifier"},
      {"exact date too short", trigger, R"(["exactDate",2024,1])",
       "error invalid length 2, expected struct variant RuleTrigger::ExactDate with 3 elements"},
      {"annual date too short", trigger, R"(["annualDate",2])",
       "error invalid length 1, expected struct variant RuleTrigger::AnnualDate with 2 elements"},
      {"monthly day too short", trigger, R"(["monthlyDay"])",
       "error invalid length 0, expected struct variant RuleTrigger::MonthlyDay with 1 element"},
      {"annual date too long", trigger, R"(["annualDate",2,29,1])",
       "error invalid length 3, expected struct variant RuleTrigger::AnnualDate with 2 elements"},
      {"weekdays too long", trigger, R"(["weekdays",[1],[2],[3]])",
       "error invalid length 3, expected struct variant RuleTrigger::Weekdays with 1 element"},
      {"string", trigger, R"("weekdays")",
       R"(error invalid type: string "weekdays", expected internally tagged enum RuleTrigger)"},
      {"null", trigger, "null",
       "error invalid type: null, expected internally tagged enum RuleTrigger"},
      {"bool", trigger, "false", "expected internally tagged enum RuleTrigger"},
      {"number", trigger, "7", "expected internally tagged enum RuleTrigger"},
  });
}

TEST(JsonReader, TextErrorsCarryLineAndColumn) {
  struct Case {
    std::string_view input;
    std::string_view message;
    std::size_t line;
    std::size_t column;
  };
  // Lines and columns count from 1. A fault in a value points at its first character: in the first
  // row two spaces, the nine characters of the quoted key, the colon and a space put the 3 at
  // column 14. A repeated key is reported at the start of its second value, not at the key, which
  // gives column 10 in the third row.
  const std::vector<Case> cases = {
      {"{\n  \"version\": 3.0\n}", "invalid type: floating point `3.0`, expected u32", 2, 14},
      {"{}\n  x", "trailing characters", 2, 3},
      {"{\"layout\":\"span\",\n\"layout\":\"clone\"}", "duplicate field `layout`", 2, 10},
      {"{\n\"settings\": {\n  \"ledSync\": null}}",
       "invalid type: null, expected struct LedSyncConfig", 3, 14},
      {"{\"wallpapers\":[\n{},\n{\"kind\":7}]}", "invalid type: integer `7`", 3, 9},
  };
  for (const auto& c : cases) {
    // Goes through the document's own entry point instead of the test helper, because the line and
    // column are needed as separate numbers.
    auto read = Config::from_json_text(c.input);
    ASSERT_FALSE(read) << c.input;
    EXPECT_THAT(read.error().message, StartsWith(c.message)) << c.input;
    EXPECT_EQ(read.error().line, c.line) << c.input;
    EXPECT_EQ(read.error().column, c.column) << c.input;
    EXPECT_THAT(read.error().to_string(), HasSubstr(" at line " + std::to_string(c.line)));
  }
}

// Members are looked for in declaration order first; any other order reads the same.
TEST(JsonReader, MembersOutOfDeclarationOrder) {
  // One result shared by the rows below: neither the order of the members nor the unknown ones
  // between them may leave a trace in the record.
  const std::string_view read_back =
      R"(ok {"label":"4K","width":3840,"height":2160,"path":"/v.mp4","codec":"hevc"})";
  expect_both({
      {"declaration order", readers_of<MediaVariant>,
       R"({"label":"4K","width":3840,"height":2160,"path":"/v.mp4","codec":"hevc"})", read_back},
      {"reversed", readers_of<MediaVariant>,
       R"({"codec":"hevc","path":"/v.mp4","height":2160,"width":3840,"label":"4K"})", read_back},
      {"shuffled, unknown members between", readers_of<MediaVariant>,
       R"({"width":3840,"x":[1,{"label":"no"}],"label":"4K","codec":"hevc","y":"path",)"
       R"("path":"/v.mp4","height":2160})",
       read_back},
      {"last field first", readers_of<MediaVariant>,
       R"({"codec":"hevc","label":"4K","width":3840,"height":2160,"path":"/v.mp4"})", read_back},
      {"next key spelled with an escape", readers_of<MediaVariant>,
       R"({"l\u0061bel":"4K","width":3840,"heigh\u0074":2160,"path":"/v.mp4","codec":"hevc"})",
       read_back},
      {"unknown keys that begin like the next one", readers_of<MediaVariant>,
       R"({"lab":0,"labels":1,"label":"4K","widt":2,"width":3840,"height":2160,"path":"/v.mp4",)"
       R"("codecs":3,"codec":"hevc"})",
       read_back},
  });
  // Repetition must be noticed wherever it falls: on the first, second or last field, after the
  // reader has passed the field in order, once the five fields have been read, and when one of the
  // two keys is spelled with an escape.
  const std::vector<std::pair<std::string_view, std::string_view>> repeated = {
      {R"({"label":"a","width":1,"label":"b"})", "duplicate field `label`"},
      {R"({"width":1,"label":"a","width":2})", "duplicate field `width`"},
      {R"({"codec":"a","label":"b","codec":"c"})", "duplicate field `codec`"},
      {R"({"l\u0061bel":"a","label":"b"})", "duplicate field `label`"},
      {R"({"label":"a","width":1,"height":2,"path":"p","codec":"c","label":"b"})",
       "duplicate field `label`"},
  };
  for (const auto& [input, message] : repeated) {
    EXPECT_THAT(describe(test::read_text<MediaVariant>(input)), HasSubstr(message)) << input;
  }
}

// Strings are checked where they lie and decoded only from their first escape on: long runs
// on either side of an escape, of raw UTF-8 or of a fault, with the fault's position.
TEST(JsonReader, LongStrings) {
  // The text of each case begins at column 21, after the 20 bytes of the opening brace, the quoted
  // key, the colon and the quote. One run therefore fills columns 21 to 60, and what follows it
  // starts at column 61.
  const std::string run(40, 'a');
  const std::string cjk = "\xE5\xA3\x81\xE7\xBA\xB8";  // two characters, six bytes
  struct Case {
    std::string text;  // the value of "activeProfileId" as it stands in the document
    std::string expect;
  };
  const std::vector<Case> cases = {
      {run + "\\n" + run, "ok " + run + "\n" + run},
      {run + cjk + "\\\"" + cjk + run, "ok " + run + cjk + "\"" + cjk + run},
      {cjk + run + "\\u00e9" + run + "\\t", "ok " + cjk + run + "\xC3\xA9" + run + "\t"},
      {run + "\\" + run, "error invalid escape at line 1 column 62"},
      {run + cjk + "\xC3\x28" + run, "error invalid unicode in string at line 1 column 67"},
      {run + "\\n" + cjk + "\xE5\xA3" + run, "error invalid unicode in string at line 1 column 69"},
      {run + "\x01" + run,
       "error control character (\\u0000-\\u001F) found while parsing a "
       "string at line 1 column 61"},
      {run + "\\n" + run + "\n",
       "error control character (\\u0000-\\u001F) found while parsing "
       "a string at line 1 column 103"},
  };
  for (const auto& c : cases) {
    const std::string input = R"({"activeProfileId":")" + c.text + R"("})";
    auto read = Config::from_json_text(input);
    // Turns success and failure into one string, so that a row can state either the decoded text
    // or the full message with its position.
    const std::string outcome =
        read ? "ok " + read->activeProfileId.value_or("") : "error " + read.error().to_string();
    EXPECT_EQ(outcome, c.expect) << input;
  }
  // A string cut short inside a UTF-8 sequence at the end of the text.
  auto cut = Config::from_json_text(R"({"activeProfileId":")" + run + "\xE5\xA3");
  // The text ends before the third byte of the character and before the closing quote. The fault
  // named is the broken character at column 61, not the end of the text.
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().to_string(), "invalid unicode in string at line 1 column 61");
}

// Short decimals take a quicker path than from_chars; the values must be the same bits.
TEST(JsonReader, DecimalsReadAsFromCharsDoes) {
  // Chosen around the limits of precision. 16777217 is 2^24 + 1, the first whole number a float
  // cannot hold; it lies halfway between two floats and reads as 16777216. The negative zeros are
  // there for their sign.
  std::vector<std::string> texts = {"0",          "-0",        "0.0",       "-0.0",
                                    "0.1",        "0.65",      "1234567",   "9999999",
                                    "0.0000001",  "3.4028235", "16777217",  "0.30000001",
                                    "123456.789", "1.5",       "-2.25",     "999999999999999",
                                    "0.1234567",  "12.345678", "1e3",       "39.9042",
                                    "116.4074",   "-0.000001", "1234567.5", "100000000000000000"};
  // More digits than a 64-bit integer holds.
  texts.insert(texts.end(), {"12345678901234567890123", "1.2345678901234567890123",
                             "0.00000000000000000000001"});
  // k takes ten values: 1, 10, 37, 118, 361, 1090, 3277, 9838, 29521 and 88570. Each is written
  // with 0 to 8 decimal places and with both signs, which adds 180 texts.
  for (std::uint32_t k = 1; k < 200000; k = k * 3 + 7) {
    for (int places = 0; places < 9; ++places) {
      std::string digits = std::to_string(k);
      if (places > 0) {
        // Pads with zeros until one digit is left before the point, as JSON requires. For k = 37
        // and three places two zeros are added, making 0037, and the point then goes in at 4 - 3 =
        // 1 to give 0.037. With one place no padding is needed and the result is 3.7.
        digits.insert(0, static_cast<std::size_t>(std::max(0, places + 1 - int(digits.size()))),
                      '0');
        digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
      }
      texts.push_back(digits);
      texts.push_back("-" + digits);
    }
  }
  for (const std::string& text : texts) {
    float single = 0;
    double wide = 0;
    // The expected float is read straight from the text rather than narrowed from the double,
    // since rounding twice can give a different last bit.
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), single).ec, std::errc())
        << text;
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), wide).ec, std::errc())
        << text;
    // volume is an f32 field and latitude an f64 one, so each text is tried at both widths.
    auto profile = json::from_text<WallpaperProfile>(R"({"volume":)" + text + "}");
    auto solar = json::from_text<SolarSlots>(R"({"latitude":)" + text + "}");
    ASSERT_TRUE(profile && solar) << text;
    // Compares the bits because == treats 0.0 and -0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(profile->volume), std::bit_cast<std::uint32_t>(single))
        << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(solar->latitude), std::bit_cast<std::uint64_t>(wide))
        << text;
  }
}

// Lists of scalars are counted ahead to reserve room; the count is only a hint.
TEST(JsonReader, ListsCountedAhead) {
  // Builds the elements "w0" to "w99", with a comma before each but the first.
  std::string many;
  for (int i = 0; i < 100; ++i)
    many += (i ? ",\"w" : "\"w") + std::to_string(i) + "\"";
  auto long_list = json::from_text<Playlist>(R"({"wallpaperIds":[)" + many + "]}");
  ASSERT_TRUE(long_list);
  ASSERT_EQ(long_list->wallpaperIds.size(), 100u);
  EXPECT_EQ(long_list->wallpaperIds.back(), "w99");
  // The strings here contain commas, brackets and an escaped quote, which a simple count of
  // separators could mistake for the list's own. Whatever the count says, the list must come out
  // with exactly its real elements, and a wrong element must still be reported.
  expect_both({
      {"separators and brackets inside strings", readers_of<Playlist>,
       R"({"wallpaperIds":["a,b","]","\"],[","c"]})",
       R"(ok {"id":"","name":"","wallpaperIds":["a,b","]","\"],[","c"],)"},
      {"empty", readers_of<Playlist>, R"({"wallpaperIds":[ ]})",
       R"(ok {"id":"","name":"","wallpaperIds":[],)"},
      {"a fault after the counted end", readers_of<Playlist>, R"({"wallpaperIds":["a","b",3]})",
       "error invalid type: integer `3`, expected a string"},
  });
}

// Whitespace our pretty layout writes is stepped over at once; any other whitespace, and faults
// right after a line break, read as they always did.
TEST(JsonReader, PrettyLayoutAndOtherWhitespace) {
  // Twenty spaces serve two ends: as indentation deeper than the pretty layout writes for these
  // records, and, added after the closing brace, as harmless padding that lengthens the text.
  const std::string deep(20, ' ');
  // Names the members in declaration order with no spaces, so it equals what the compact writer
  // produces and can be used both as input and as the expected result.
  const std::string playlist =
      R"({"id":"p","name":"","wallpaperIds":["a","b"],"intervalSecs":900,"shuffle":true})";
  struct Case {
    std::string name;
    std::string input;
    std::string expect;
  };
  // The first row writes the playlist in the pretty layout and reads it back, which ties the
  // reader to what the writer really emits. The rows with errors ask for the same messages as
  // compact text would give: skipping a line break must not hide a trailing comma, a missing comma
  // or a comma before the first member. The booleans are tried at the very end of the text, cut
  // short and run on, where a reader that compares several characters at once has to stop in time.
  const std::vector<Case> cases = {
      {"pretty", *json::to_text(*json::from_text<Playlist>(playlist), json::Layout::Pretty),
       "ok " + playlist},
      {"indentation longer than a block",
       "{\n" + deep + R"("id": "p",)" + "\n" + deep + R"("wallpaperIds": [)" + "\n" + deep + deep +
           R"("a",)" + "\n" + deep + deep + "\"b\"\n" + deep + "],\n" + deep +
           R"("shuffle": true)" + "\n" + deep + "}",
       R"(ok {"id":"p","name":"","wallpaperIds":["a","b"],"intervalSecs":900,"shuffle":true})"},
      {"tabs, carriage returns and runs after a colon",
       "{\r\n\t\"id\":  \"p\",\n \t\"wallpaperIds\": \t[\n  \"a\"\r\n ,\n\n  \"b\"]\n,"
       "\"shuffle\":\ntrue}",
       R"(ok {"id":"p","name":"","wallpaperIds":["a","b"],"intervalSecs":900,"shuffle":true})"},
      {"a boolean at the end of the text", R"({"shuffle":false})",
       R"(ok {"id":"","name":"","wallpaperIds":[],"intervalSecs":900,"shuffle":false})"},
      {"a boolean cut short", R"({"shuffle":fals)", "error EOF while parsing a value"},
      {"a boolean run on", R"({"shuffle":truex})", "error expected `,` or `}`"},
      {"a trailing comma before a line break", "{\n  \"id\": \"p\",\n}", "error trailing comma"},
      // Long enough after each step to be read through the quick path.
      {"an empty object over two lines", "{\n}" + deep,
       R"(ok {"id":"","name":"","wallpaperIds":[],"intervalSecs":900,"shuffle":false})"},
      {"space before a colon, none after", "{\n  \"id\" :\"p\",\n  \"name\"\n:\"n\"\n}" + deep,
       R"(ok {"id":"p","name":"n","wallpaperIds":[],"intervalSecs":900,"shuffle":false})"},
      {"a comma before the first member", "{\n  ,\"id\": \"p\"\n}" + deep,
       "error key must be a string"},
      {"no comma between members", "{\n  \"id\": \"p\"\n  \"name\": \"n\"\n}" + deep,
       "error expected `,` or `}`"},
      {"a trailing comma in a long text", "{\n  \"id\": \"p\",\n}" + deep, "error trailing comma"},
  };
  for (const auto& c : cases) {
    // StartsWith is stricter than the fragment match in TextSyntax: the record has to agree from
    // its first character on.
    EXPECT_THAT(describe(test::read_text<Playlist>(c.input)), StartsWith(c.expect)) << c.name;
  }

  const auto misplaced = json::from_text<Playlist>("{\n  \"id\": \"p\",\n" + deep + "x}");
  ASSERT_FALSE(misplaced);
  EXPECT_EQ(misplaced.error().message, "key must be a string");
  EXPECT_EQ(misplaced.error().line, 3u);
  EXPECT_EQ(misplaced.error().column, deep.size() + 1);
}

// IPC arguments may also be values built in code, where a non-negative integer is signed.
TEST(JsonReader, ValueReaderTakesIntegersBuiltInCode) {
  // The library stores the literal 30 as a signed integer, whereas its parser stores the same
  // digits as unsigned. The reader must take both for an unsigned field, and a plain integer for
  // the float volume.
  auto read = Settings::from_value(nlohmann::json{{"fpsLimit", 30}, {"volume", 1}});
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->fpsLimit, 30u);
  EXPECT_EQ(read->volume, 1.0f);
  // Accepting signed integers does not loosen the range checks: a negative limit, a percentage of
  // 300 and a volume beyond the largest float are still refused.
  EXPECT_FALSE(Settings::from_value(nlohmann::json{{"fpsLimit", -30}}));
  EXPECT_FALSE(Settings::from_value(nlohmann::json{{"lowBatteryPausePercent", 300}}));
  EXPECT_FALSE(Settings::from_value(nlohmann::json{{"volume", 1e39}}));
}

}  // namespace
}  // namespace lf
