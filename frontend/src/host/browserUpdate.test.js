import { describe, expect, it, vi } from "vitest";
import { checkForUpdateInBrowser, compareVersions, latestVersionOf, updateResultOf } from "./browserUpdate.js";

const NOW = Date.UTC(2027, 0, 1) + 999;
const T = Math.floor(NOW / 1000);

function reply(status, body) {
  return { ok: status >= 200 && status < 300, status, json: () => Promise.resolve(body) };
}

describe("versions", () => {
  it.each([
    ["1.1.13", "1.1.13", 0],
    ["1.2.0", "1.1.13", 1],
    ["1.1.9", "1.1.13", -1],
    ["2.0", "1.9.9", 1],
    ["1.1.13-beta.2", "1.1.13", 0],
    ["1.1.14+build7", "1.1.13", 1],
    ["x.1.14", "0.1.14", 0],
    ["10.0.0", "9.99.99", 1],
  ])("%s against %s", (a, b, sign) => {
    expect(Math.sign(compareVersions(a, b))).toBe(sign);
  });

  it.each([
    [{ tag_name: " v1.2.0 ", tag: "9", version: "8" }, "1.2.0"],
    [{ tag: "V1.3.0" }, "1.3.0"],
    [{ version: "1.4.0" }, "1.4.0"],
    [{}, "1.1.13"],
  ])("latest version of %j is %s", (feed, expected) => {
    expect(latestVersionOf(feed)).toBe(expected);
  });
});

describe("update result", () => {
  it("takes the Windows setup asset and the feed's texts", () => {
    const feed = {
      tag_name: "v1.2.0",
      body: "  修复若干问题  ",
      published_at: "2027-01-01T00:00:00Z",
      html_url: "https://oxta.cn/r/1.2.0",
      assets: [
        { name: "lumiframe_1.2.0_amd64.deb", browser_download_url: "https://x/deb" },
        { name: "Lumiframe_1.2.0_X64-SETUP.EXE", url: "https://x/exe", size: 1234, sha256: "ab" },
      ],
      signedManifest: "LUMIFRAME_UPDATE1.a.b",
    };
    expect(updateResultOf(feed, "stable")).toEqual({
      currentVersion: "1.1.13",
      latestVersion: "1.2.0",
      hasUpdate: true,
      notes: "修复若干问题",
      publishedAt: "2027-01-01T00:00:00Z",
      releaseUrl: "https://oxta.cn/r/1.2.0",
      assetUrl: "https://x/exe",
      assetName: "Lumiframe_1.2.0_X64-SETUP.EXE",
      assetSize: 1234,
      assetSha256: "ab",
      channel: "stable",
      signatureVerified: true,
      signedManifest: "LUMIFRAME_UPDATE1.a.b",
    });
  });

  it("uses files when assets is empty, names the asset under the feed, and fills gaps", () => {
    const feed = {
      version: "1.1.13",
      notes: "n",
      publishedAt: "p",
      releaseUrl: "r",
      assets: [],
      files: [{ name: "a_x64-setup.exe" }],
    };
    expect(updateResultOf(feed, "beta")).toMatchObject({
      hasUpdate: false,
      notes: "n",
      publishedAt: "p",
      releaseUrl: "r",
      assetUrl: "https://oxta.cn/downloads/lumiframe/a_x64-setup.exe",
      assetSize: 0,
      assetSha256: "",
      signatureVerified: false,
      signedManifest: null,
    });
    expect(updateResultOf({}, "stable")).toMatchObject({
      latestVersion: "1.1.13",
      releaseUrl: "https://oxta.cn/lumiframe.html#download",
      assetUrl: "",
      assetName: "",
      assetSize: 0,
      notes: "",
      publishedAt: "",
    });
  });
});

describe("checkForUpdateInBrowser", () => {
  it("reads the stable feed without caching", async () => {
    const fetchImpl = vi.fn(() => Promise.resolve(reply(200, { tag_name: "1.1.12" })));
    const result = await checkForUpdateInBrowser("stable", { fetchImpl, nowMs: () => NOW });
    expect(fetchImpl.mock.calls).toEqual([
      [`https://oxta.cn/downloads/lumiframe/latest.json?t=${T}`, { cache: "no-store" }],
    ]);
    expect(result).toMatchObject({ latestVersion: "1.1.12", hasUpdate: false, channel: "stable" });
  });

  it.each([
    { name: "an HTTP error", beta: () => Promise.resolve(reply(404, {})) },
    { name: "a network failure", beta: () => Promise.reject(new TypeError("offline")) },
  ])("repeats a beta request that fails with $name once on the stable feed", async ({ beta }) => {
    const fetchImpl = vi
      .fn()
      .mockImplementationOnce(beta)
      .mockImplementationOnce(() => Promise.resolve(reply(200, { tag: "1.2.0" })));
    const result = await checkForUpdateInBrowser("beta", { fetchImpl, nowMs: () => NOW });
    expect(fetchImpl.mock.calls.map(([url]) => url)).toEqual([
      `https://oxta.cn/downloads/lumiframe/beta.json?t=${T}`,
      `https://oxta.cn/downloads/lumiframe/latest.json?t=${T}`,
    ]);
    expect(result).toMatchObject({ latestVersion: "1.2.0", hasUpdate: true, channel: "beta" });
  });

  it("throws the status of a reply that is still not OK", async () => {
    const fetchImpl = vi.fn(() => Promise.resolve(reply(502, {})));
    await expect(checkForUpdateInBrowser("beta", { fetchImpl, nowMs: () => NOW })).rejects.toThrow(
      "检查更新失败（HTTP 502）",
    );
    expect(fetchImpl).toHaveBeenCalledTimes(2);
    await expect(checkForUpdateInBrowser("stable", { fetchImpl, nowMs: () => NOW })).rejects.toThrow(
      "检查更新失败（HTTP 502）",
    );
  });
});
