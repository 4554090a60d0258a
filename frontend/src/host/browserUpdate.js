// Update check of the in-browser preview: reads the public release feed.

import { APP_VERSION } from "../model/defaultConfig.js";

export const SITE_ORIGIN = "https://oxta.cn";
export const UPDATE_FEED_BASE = `${SITE_ORIGIN}/downloads/lumiframe/`;
export const PRODUCT_PAGE = `${SITE_ORIGIN}/lumiframe.html#download`;

function versionParts(text) {
  const core = String(text).split(/[-+]/)[0];
  const parts = core.split(".");
  return [0, 1, 2].map((i) => {
    const n = Number.parseInt(parts[i] ?? "", 10);
    return Number.isFinite(n) ? n : 0;
  });
}

// Negative, zero or positive as a is older than, equal to or newer than b.
export function compareVersions(a, b) {
  const [x, y] = [versionParts(a), versionParts(b)];
  for (let i = 0; i < 3; i += 1) {
    if (x[i] !== y[i]) return x[i] - y[i];
  }
  return 0;
}

function firstText(...values) {
  const found = values.find((v) => typeof v === "string" && v.trim() !== "");
  return found === undefined ? "" : found;
}

export function latestVersionOf(feed) {
  const raw = firstText(feed.tag_name, feed.tag, feed.version) || APP_VERSION;
  return raw.trim().replace(/^[vV]/, "");
}

function pickAsset(feed) {
  const list = Array.isArray(feed.assets) && feed.assets.length > 0 ? feed.assets : feed.files;
  if (!Array.isArray(list)) return null;
  return (
    list.find((asset) =>
      String(asset?.name ?? "")
        .toLowerCase()
        .endsWith("_x64-setup.exe"),
    ) ?? null
  );
}

export function updateResultOf(feed, channel) {
  const latestVersion = latestVersionOf(feed);
  const asset = pickAsset(feed);
  const assetName = asset ? String(asset.name ?? "") : "";
  const assetUrl = asset
    ? firstText(asset.browser_download_url, asset.url) || (assetName ? `${UPDATE_FEED_BASE}${assetName}` : "")
    : "";
  const signedManifest = feed.signedManifest ?? null;
  return {
    currentVersion: APP_VERSION,
    latestVersion,
    hasUpdate: compareVersions(latestVersion, APP_VERSION) > 0,
    notes: firstText(feed.body, feed.notes).trim(),
    publishedAt: firstText(feed.published_at, feed.publishedAt),
    releaseUrl: firstText(feed.html_url, feed.releaseUrl) || PRODUCT_PAGE,
    assetUrl,
    assetName,
    assetSize: asset && Number.isFinite(asset.size) ? asset.size : 0,
    assetSha256: asset ? firstText(asset.sha256) : "",
    channel,
    signatureVerified: signedManifest !== null,
    signedManifest,
  };
}

export async function checkForUpdateInBrowser(channel, { fetchImpl, nowMs }) {
  const feedUrl = (name) => `${UPDATE_FEED_BASE}${name}?t=${Math.floor(nowMs() / 1000)}`;
  const get = (name) => fetchImpl(feedUrl(name), { cache: "no-store" });
  let reply;
  if (channel === "beta") {
    reply = await get("beta.json").catch(() => null);
    if (!reply || !reply.ok) reply = await get("latest.json");
  } else {
    reply = await get("latest.json");
  }
  if (!reply.ok) throw new Error(`检查更新失败（HTTP ${reply.status}）`);
  const feed = await reply.json();
  return updateResultOf(feed && typeof feed === "object" ? feed : {}, channel);
}
