#include "asset_embedder.h"

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace lf::embed {
namespace fs = std::filesystem;

namespace {

bool is_html_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_ignoring_case(std::string_view text, std::size_t pos, std::string_view lower) {
  if (text.size() - pos < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (ascii_lower(text[pos + i]) != lower[i]) return false;
  }
  return true;
}

struct StartTag {
  std::string name;  // lower case
  bool has_src = false;
  std::size_t end = 0;  // just past '>'
};

// Reads the start tag whose '<' is at pos; none when the document ends inside it.
std::optional<StartTag> read_start_tag(std::string_view html, std::size_t pos) {
  StartTag tag;
  std::size_t i = pos + 1;
  while (i < html.size() && !is_html_space(html[i]) && html[i] != '/' && html[i] != '>') {
    tag.name += ascii_lower(html[i++]);
  }
  while (true) {
    while (i < html.size() && (is_html_space(html[i]) || html[i] == '/'))
      ++i;
    if (i >= html.size()) return std::nullopt;
    if (html[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    std::string attribute;
    do {
      attribute += ascii_lower(html[i++]);
    } while (i < html.size() && !is_html_space(html[i]) && html[i] != '/' && html[i] != '>' &&
             html[i] != '=');
    if (attribute == "src") tag.has_src = true;
    while (i < html.size() && is_html_space(html[i]))
      ++i;
    if (i >= html.size() || html[i] != '=') continue;
    ++i;
    while (i < html.size() && is_html_space(html[i]))
      ++i;
    if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
      const std::size_t close = html.find(html[i], i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      i = close + 1;
    } else {
      while (i < html.size() && !is_html_space(html[i]) && html[i] != '>')
        ++i;
    }
  }
}

// Where the raw text of element `name` that starts at pos ends: the '<' of its end tag, or the
// end of the document.
std::size_t raw_text_end(std::string_view html, std::size_t pos, std::string_view name) {
  for (std::size_t i = html.find("</", pos); i != std::string_view::npos;
       i = html.find("</", i + 2)) {
    const std::size_t after = i + 2 + name.size();
    if (starts_with_ignoring_case(html, i + 2, name) &&
        (after == html.size() || is_html_space(html[after]) || html[after] == '/' ||
         html[after] == '>')) {
      return i;
    }
  }
  return html.size();
}

bool holds_raw_text(std::string_view tag_name) {
  static constexpr std::array<std::string_view, 8> kRawText = {
      "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"};
  return std::find(kRawText.begin(), kRawText.end(), tag_name) != kRawText.end();
}

// The HTML parser turns CR LF and lone CR into LF before scripts see their text.
std::string normalize_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string sha256_source(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &digest_size, EVP_sha256(), nullptr);
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> base64{};
  const int base64_size = EVP_EncodeBlock(base64.data(), digest.data(), digest_size);
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), base64_size) + "'";
}

Expected<std::string, std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.is_open() || in.bad()) return unexpected("cannot read " + path.string());
  return bytes;
}

// A C++ string literal for arbitrary bytes, split over lines. Octal escapes always take three
// digits, so a digit that follows one is never swallowed; '?' is escaped against trigraphs.
void append_literal(std::string& out, std::string_view bytes) {
  constexpr std::size_t kLineWidth = 96;
  std::size_t line_start = out.size();
  out += '"';
  for (const char c : bytes) {
    if (out.size() - line_start >= kLineWidth) {
      out += "\"\n    \"";
      line_start = out.size() - 5;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    }
  }
  out += '"';
}

}  // namespace

std::string brotli_compress(std::string_view plain) {
  std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  std::string out(size, '\0');
  const bool done =
      size != 0 &&
      BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                            plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()),
                            &size, reinterpret_cast<std::uint8_t*>(out.data()));
  if (!done) throw std::length_error("brotli cannot compress this input");
  out.resize(size);
  return out;
}

Expected<std::vector<PackedAsset>, std::string> pack_dist_folder(const fs::path& dist) {
  std::error_code error;
  if (!fs::is_directory(dist, error)) return unexpected("not a folder: " + dist.string());
  if (!fs::is_regular_file(dist / "index.html", error)) {
    return unexpected("no index.html in " + dist.string());
  }
  std::vector<PackedAsset> assets;
  fs::recursive_directory_iterator it(dist, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    auto plain = read_file(it->path());
    if (!plain) return unexpected(plain.error());
    assets.push_back({.key = "/" + it->path().lexically_relative(dist).generic_string(),
                      .brotli = brotli_compress(*plain),
                      .plain_size = plain->size()});
  }
  if (error) return unexpected("cannot list " + dist.string() + ": " + error.message());
  std::sort(assets.begin(), assets.end(),
            [](const PackedAsset& a, const PackedAsset& b) { return a.key < b.key; });
  return assets;
}

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      const std::size_t close = html.find("-->", i + 4);
      i = close == std::string_view::npos ? html.size() : close + 3;
      continue;
    }
    if (i + 1 >= html.size() || !is_ascii_letter(html[i + 1])) {
      ++i;
      continue;
    }
    const auto tag = read_start_tag(html, i);
    if (!tag) break;
    i = tag->end;
    if (tag->name == "script") {
      const std::size_t end = raw_text_end(html, i, "script");
      if (!tag->has_src)
        hashes.push_back(sha256_source(normalize_line_breaks(html.substr(i, end - i))));
      i = end;
    } else if (holds_raw_text(tag->name)) {
      i = raw_text_end(html, i, tag->name);
    }
  }
  return hashes;
}

std::string table_source(const std::vector<PackedAsset>& assets,
                         const std::vector<std::string>& script_hashes) {
  std::string out =
      "// Generated by lf-embed-assets from the built front end. Do not edit.\n"
      "#include \"assets/embedded_assets.h\"\n\n"
      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n"
      "namespace lf {\n"
      "namespace {\n\n";
  for (std::size_t n = 0; n < assets.size(); ++n) {
    out += "constexpr char kAsset" + std::to_string(n) + "[] =\n    ";
    append_literal(out, assets[n].brotli);
    out += ";\n\n";
  }
  if (!assets.empty()) {
    out += "constexpr EmbeddedAsset kAssets[] = {\n";
    for (std::size_t n = 0; n < assets.size(); ++n) {
      const std::string name = "kAsset" + std::to_string(n);
      out += "    {";
      append_literal(out, assets[n].key);
      out += ", {" + name + ", sizeof(" + name + ") - 1}, " + std::to_string(assets[n].plain_size) +
             "},\n";
    }
    out += "};\n\n";
  }
  if (!script_hashes.empty()) {
    out += "constexpr std::string_view kInlineScriptHashes[] = {\n";
    for (const std::string& hash : script_hashes) {
      out += "    ";
      append_literal(out, hash);
      out += ",\n";
    }
    out += "};\n\n";
  }
  out += "}  // namespace\n\n";
  out += "std::span<const EmbeddedAsset> embedded_assets() { return ";
  out += assets.empty() ? "{}" : "kAssets";
  out += "; }\n\n";
  out += "std::span<const std::string_view> embedded_inline_script_hashes() { return ";
  out += script_hashes.empty() ? "{}" : "kInlineScriptHashes";
  out += "; }\n\n";
  out += "}  // namespace lf\n";
  return out;
}

Expected<void, std::string> write_asset_table(const fs::path& dist, const fs::path& out) {
  auto assets = pack_dist_folder(dist);
  if (!assets) return unexpected(assets.error());
  auto index = read_file(dist / "index.html");
  if (!index) return unexpected(index.error());
  const std::string source = table_source(*assets, inline_script_hashes(*index));

  fs::path temporary = out;
  temporary += ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << source;
    file.close();
    if (!file) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return unexpected("cannot write " + temporary.string());
    }
  }
  std::error_code error;
  fs::rename(temporary, out, error);
  if (error) {
    const std::string reason = error.message();
    fs::remove(temporary, error);
    return unexpected("cannot replace " + out.string() + ": " + reason);
  }
  return {};
}

}  // namespace lf::embed
