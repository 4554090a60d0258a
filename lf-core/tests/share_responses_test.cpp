/*
 * Checks the text that the share server sends to a phone: the HTML page, the header of the file
 * download, and the helpers that feed them. Names and titles are arbitrary user text, so they are
 * escaped for the page and reduced to plain ASCII for the header. The size text and the content
 * type are derived from the byte count and the name's ending, and the page response puts an HTTP
 * header before the page.
 */
#include "net/share_responses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

TEST(ShareResponses, HtmlEscapeReplacesOnlyTheFourMarkupCharacters) {
  // Each input character is escaped once. Replacing & after < would turn the fresh &lt; into
  // &amp;lt;. The apostrophe is left alone.
  EXPECT_EQ(html_escape(R"(<a href="x">&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;'&lt;/a&gt;");
  EXPECT_EQ(html_escape("&amp;"), "&amp;amp;") << "an entity is escaped again";
  EXPECT_EQ(html_escape("夏日"), "夏日");
}

TEST(ShareResponses, SizeTextInKilobytesOrMegabytes) {
  struct Case {
    std::uint64_t size;
    std::string text;
  };
  // Below 1048576 bytes the size is whole kilobytes, rounded down but at least 1: 2047 / 1024
  // gives 1. From there on it is megabytes with one decimal: 3000000 / 1048576 = 2.86 gives 2.9.
  // The last size needs more than 32 bits.
  const std::vector<Case> cases = {
      {0, "1 KB"},         {512, "1 KB"},       {1024, "1 KB"},
      {2047, "1 KB"},      {2048, "2 KB"},      {1048575, "1023 KB"},
      {1048576, "1.0 MB"}, {3000000, "2.9 MB"}, {5000000000, "4768.4 MB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(share_size_text(c.size), c.text) << c.size;
}

TEST(ShareResponses, ContentTypeByEndingInAnyCase) {
  struct Case {
    std::string name;
    std::string type;
  };
  // Only the last ending counts and it needs its dot: ".png" is an image, but "mp4" and
  // "clip.mp4.txt" fall back to the general type.
  const std::vector<Case> cases = {
      {"a.mp4", "video/mp4"},
      {"A.M4V", "video/mp4"},
      {"b.webm", "video/webm"},
      {"c.MkV", "video/x-matroska"},
      {"d.mov", "video/quicktime"},
      {"e.png", "image/png"},
      {"f.jpg", "image/jpeg"},
      {"g.JPEG", "image/jpeg"},
      {"h.webp", "image/webp"},
      {".png", "image/png"},
      {"id.lfp", "application/octet-stream"},
      {"mp4", "application/octet-stream"},
      {"", "application/octet-stream"},
      {"clip.mp4.txt", "application/octet-stream"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(share_content_type(c.name), c.type) << c.name;
}

TEST(ShareResponses, DownloadNameKeepsOnlySafeAsciiOneUnderscorePerCharacter) {
  struct Case {
    std::string name;
    std::string download;
  };
  // Replacement goes by character, not by byte: the four Chinese characters and the space give
  // five underscores. Quotes, CR and LF are replaced too, since they would end the quoted value or
  // the header line. An empty name gets a fixed one.
  const std::vector<Case> cases = {
      {"夏日 海边.mp4", "_____.mp4"}, {"a-b_c.D9.png", "a-b_c.D9.png"},
      {"", "lumiframe-media"},        {"say \"hi\"\r\n.mp4", "say__hi___.mp4"},
      {"é😀.jpg", "__.jpg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(share_download_name(c.name), c.download) << c.name;
}

TEST(ShareResponses, FileHeaderHasItsLinesInOrder) {
  // The length is the one passed in, and the text ends with the blank line, after which the file's
  // bytes follow.
  EXPECT_EQ(share_file_header("夏日 海边.mp4", 4096),
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: video/mp4\r\n"
            "Content-Length: 4096\r\n"
            "Content-Disposition: attachment; filename=\"_____.mp4\"\r\n"
            "Connection: close\r\n\r\n");
}

TEST(ShareResponses, PageShowsEscapedValuesAndLinksTheFile) {
  const std::string page =
      share_page_html(R"(<b>"Sun" & 'sea'</b>)", R"(a"<x>.mp4)", 3000000, "/file/0123456789");
  EXPECT_TRUE(page.starts_with("<!doctype html>\n<html lang=\"zh-CN\">")) << page;
  EXPECT_NE(page.find("<title>Lumiframe 手机壁纸接收</title>"), std::string::npos);
  EXPECT_NE(page.find("<strong>&lt;b&gt;&quot;Sun&quot; &amp; 'sea'&lt;/b&gt;</strong>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<br>文件：a&quot;&lt;x&gt;.mp4（2.9 MB）</div>"), std::string::npos);
  // The download attribute carries the original name, HTML-escaped, not the underscore form used
  // in the file header.
  EXPECT_NE(page.find("<a class=\"btn\" href=\"/file/0123456789\" "
                      "download=\"a&quot;&lt;x&gt;.mp4\">立即保存到手机</a>"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos) << "no raw markup from the title";
  EXPECT_NE(page.find("\n.meta{margin-top:12px;"), std::string::npos) << "one rule per line";
  EXPECT_NE(page.find("<p style=\"margin-top:14px;font-size:12px\">提示："), std::string::npos);
}

TEST(ShareResponses, PageResponseCountsBodyBytes) {
  const std::string body = share_page_html("t", "f.png", 10, "/file/x");
  const std::string response = share_page_response("t", "f.png", 10, "/file/x");
  // Content-Length must count UTF-8 bytes, as body.size() does. The page holds Chinese text, so a
  // character count would be too small and cut the page short.
  EXPECT_EQ(response,
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Content-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace
}  // namespace lf
