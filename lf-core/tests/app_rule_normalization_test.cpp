#include "model/app_rule_normalization.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

struct NameCase {
  std::string input;
  std::string expected;
};

TEST(NormalizeProcessName, Table) {
  const std::vector<NameCase> cases = {
      {"foo", "foo"},
      {"Foo.exe", "foo"},
      {"  \"C:\\Apps\\Foo.EXE\"  ", "foo"},
      {"C:/Apps\\Tool.EXE", "tool"},
      {"/Applications/Safari.app", "safari.app"},
      {"a.exe.exe", "a.exe"},
      {".EXE", ""},
      {"foo.exe ", "foo"},
      // White space inside the quotes and after the folder part goes too.
      {"\" Foo.exe \"", "foo"},
      {"C:\\Program Files\\ Foo.exe ", "foo"},
      // Only the outer quotation marks go.
      {"\"\"a\"b\"\"", "a\"b"},
      {"\" \"\" \"", "\"\""},
      // Nothing after the last separator, or nothing but blanks and quotes.
      {"C:\\Apps\\", ""},
      {"/usr/bin/", ""},
      {"  \" \"  ", ""},
      {"\"\"\"", ""},
      // Quotes are stripped once, before the second trim: a quote behind a blank survives.
      {"\" \" \"", "\""},
      {"", ""},
      // Unicode white space: ideographic space, no-break space, em space, next line.
      {"\u3000Foo.exe\u00A0", "foo"},
      {"\u2003\u0085Bar\u2003", "bar"},
      // A zero-width space is not white space.
      {"\u200BFoo", "\u200Bfoo"},
      // Full, context-sensitive lower-casing.
      {"ΟΔΟΣ", "οδος"},
      {"ΟΔΟΣ ΝΕΑ", "οδος νεα"},
      {"Σ", "σ"},
      // Followed by ".EXE" the sigma is not word-final when lower-casing happens.
      {"ΟΔΟΣ.EXE", "οδοσ"},
      {"İ.exe", "i\u0307"},
      {"STRASSE.EXE", "strasse"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_process_name(c.input), c.expected) << "input: [" << c.input << "]";
  }
}

AppRule rule(std::string process, AppRuleAction action = AppRuleAction::Pause,
             std::string id = "id") {
  AppRule r;
  r.id = std::move(id);
  r.process = std::move(process);
  r.action = action;
  return r;
}

std::vector<AppRule> normalized(std::vector<AppRule> rules) {
  Settings settings;
  settings.appRules = std::move(rules);
  normalize_app_rules(settings);
  return settings.appRules;
}

std::vector<std::string> processes(const std::vector<AppRule>& rules) {
  std::vector<std::string> out;
  for (const auto& r : rules)
    out.push_back(r.process);
  return out;
}

TEST(NormalizeAppRules, KeepsUserSpellingTrimmedOnly) {
  AppRule r = rule("  \"C:\\Apps\\Foo.EXE\"  ", AppRuleAction::Mute, "mine");
  r.condition = AppRuleCondition::Running;
  r.enabled = false;
  const auto out = normalized({r});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].process, "\"C:\\Apps\\Foo.EXE\"");
  EXPECT_EQ(out[0].id, "mine");
  EXPECT_EQ(out[0].condition, AppRuleCondition::Running);
  EXPECT_EQ(out[0].action, AppRuleAction::Mute);
  EXPECT_FALSE(out[0].enabled);
}

TEST(NormalizeAppRules, DropsRulesWithoutProgramName) {
  const auto out = normalized(
      {rule("C:\\Apps\\"), rule("dir/"), rule(" \" \" "), rule(""), rule("\u3000"), rule("ok")});
  EXPECT_EQ(processes(out), std::vector<std::string>{"ok"});
}

TEST(NormalizeAppRules, Duplicates) {
  AppRule disabled = rule("FOO");
  disabled.enabled = false;
  AppRule running = rule("foo");
  running.condition = AppRuleCondition::Running;
  const auto out = normalized({
      rule("Foo.exe", AppRuleAction::Pause, "first"),
      rule("foo", AppRuleAction::Pause, "second"),  // same key as the first
      rule("foo", AppRuleAction::Mute),             // other action
      disabled,                                     // only `enabled` differs
      running,                                      // other condition
      rule("/bin/foo", AppRuleAction::KeepRunning),
  });
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].id, "first");
  EXPECT_EQ(out[0].process, "Foo.exe");
  EXPECT_EQ(out[1].action, AppRuleAction::Mute);
  EXPECT_EQ(out[2].condition, AppRuleCondition::Running);
  EXPECT_EQ(out[3].action, AppRuleAction::KeepRunning);
}

TEST(NormalizeAppRules, KeepsAtMost64AndDroppedRulesDoNotCount) {
  std::vector<AppRule> rules = {rule(""), rule("p0"), rule("/")};
  for (int i = 0; i < 70; ++i)
    rules.push_back(rule("p" + std::to_string(i)));
  const auto out = normalized(rules);
  ASSERT_EQ(out.size(), 64u);
  EXPECT_EQ(out.front().process, "p0");
  EXPECT_EQ(out.back().process, "p63");
}

TEST(NormalizeAppRules, GeneratedIds) {
  const auto out = normalized({
      rule("", AppRuleAction::Pause, ""),          // 0: dropped
      rule("/", AppRuleAction::Pause, ""),         // 1: dropped
      rule("Slack", AppRuleAction::Pause, "   "),  // 2
      rule("Code.exe", AppRuleAction::Pause, ""),  // 3
      rule("Mail", AppRuleAction::Pause, " x "),   // 4: explicit id kept untrimmed
      rule("ΟΔΟΣ", AppRuleAction::Pause, "\t"),    // 5
      rule("Other", AppRuleAction::Pause, " x "),  // 6: ids are not compared
  });
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].id, "app-rule-2-slack");
  EXPECT_EQ(out[1].id, "app-rule-3-code");
  EXPECT_EQ(out[2].id, " x ");
  EXPECT_EQ(out[3].id, "app-rule-5-οδος");
  EXPECT_EQ(out[4].id, " x ");
}

TEST(NormalizeAppRules, CutsProcessTo260CodePointsAfterTrimming) {
  std::string ascii(300, 'a');
  std::string accented;
  for (int i = 0; i < 300; ++i)
    accented += "É";
  const auto out = normalized({rule("  " + ascii + "  "), rule(accented)});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].process, std::string(260, 'a'));
  std::string expected;
  for (int i = 0; i < 260; ++i)
    expected += "É";
  EXPECT_EQ(out[1].process, expected);
}

TEST(NormalizeAppRules, NormalFormComesFromTheCutText) {
  const std::string prefix(260, 'b');
  // Equal in their first 260 characters, so duplicates; the tail of a cut ".exe" stays.
  const auto out = normalized({rule(prefix + "X"), rule(prefix + "Y"), rule(prefix + ".EXE")});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].process, prefix);
  // The cut can leave white space at the end; the kept text is not trimmed again.
  const auto spaced = normalized({rule(std::string(259, 'c') + " d", AppRuleAction::Mute, "")});
  ASSERT_EQ(spaced.size(), 1u);
  EXPECT_EQ(spaced[0].process, std::string(259, 'c') + " ");
  EXPECT_EQ(spaced[0].id, "app-rule-0-" + std::string(259, 'c'));
}

TEST(NormalizeAppRules, EmptyListStaysEmpty) {
  EXPECT_TRUE(normalized({}).empty());
}

}  // namespace
}  // namespace lf
