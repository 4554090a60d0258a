import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

const THEMES = ["dark", "light", "eyecare"];
const LOCALES = {
  zh: {
    about: "关于澜屏幻景 Lumiframe",
    toast: "Lumiframe v1.2.0 已发布",
    newVersion: "发现新版本 v1.2.0",
    install: "安全校验并安装（89.0 MB）",
    verified: "SHA-256 校验通过（9f2c4e1ab37d…），已为您启动安装程序：lumiframe_1.2.0_amd64.deb",
    account: "lin · 反馈",
    signedOut: "登录 / 反馈",
  },
  en: {
    about: "About Lumiframe",
    toast: "Lumiframe v1.2.0 is out",
    newVersion: "New Version Available: v1.2.0",
    install: "Verify & Install (89.0 MB)",
    verified: "SHA-256 verified (9f2c4e1ab37d…) — installer launched from lumiframe_1.2.0_amd64.deb",
    account: "lin · Feedback",
    signedOut: "Sign In / Feedback",
  },
};

const RELEASE = {
  currentVersion: "1.1.13",
  latestVersion: "1.2.0",
  hasUpdate: true,
  notes: "· 新增跨屏全景模式\n· 修复休眠唤醒后黑屏\n· Faster library start-up",
  publishedAt: "2026-03-01T08:00:00Z",
  releaseUrl: "https://oxta.cn/lumiframe.html#download",
  assetUrl: "https://oxta.cn/downloads/lumiframe/lumiframe_1.2.0_amd64.deb",
  assetName: "lumiframe_1.2.0_amd64.deb",
  assetSize: 93_323_264,
  assetSha256: "9f2c4e1ab37d5c6e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f8a9b0c1d2",
  channel: "stable",
  signatureVerified: true,
  signedManifest: "manifest.token.signature",
};

const TICKETS = [
  {
    id: 41,
    ticket_no: "FB-20260301-0041",
    created_at: "2026-03-01 10:12",
    status: "RESOLVED",
    title: "双屏时第二块屏幕偶尔黑屏",
    content: "外接 4K 显示器唤醒后第二块屏幕不显示壁纸。\n重启软件后恢复。",
    admin_reply: "感谢反馈！该问题已在 v1.2.0 修复，请升级后再试。",
    replied_at: "2026-03-02 09:30",
  },
  {
    id: 42,
    ticket_no: "FB-20260303-0042",
    created_at: "2026-03-03 21:05",
    status: "PENDING",
    title: "",
    content: "希望增加按节气自动切换壁纸。",
    admin_reply: "",
    replied_at: "",
  },
];

// A desktop host in the page that answers the commands the shell, the About page and the account
// dialog send, and records every call in window.__lfCalls.
function installFakeHost({ release, tickets, theme }) {
  const profile = { loggedIn: true, sub: "u-7", name: "lin", email: "lin@example.com", role: "USER" };
  const config = {
    version: 2,
    wallpapers: [],
    layout: "clone",
    assignments: [],
    settings: { uiTheme: theme },
    playlists: [],
    schedule: { rulesEnabled: true, rules: [], playlistEnabled: false },
    profiles: [],
    folders: [],
  };
  const replies = {
    app_info: {
      version: "1.1.13",
      eula: "Lumiframe 最终用户许可协议\n\n第一条 授权范围……",
      dataDir: "/data",
      platform: "linux",
    },
    get_config: config,
    list_monitors: [{ id: "DISPLAY-1", name: "DISPLAY-1", primary: true, width: 1920, height: 1080, x: 0, y: 0 }],
    decoder_caps: [{ codec: "H.264", status: "硬件", hardware: true, software: true }],
    check_ffmpeg: false,
    get_wallpaper_storage_info: null,
    list_crash_logs: [],
    engine_status: { paused: false, monitors: [] },
    get_oxta_account: profile,
    list_my_feedbacks: { items: tickets, unread_count: 1 },
    mark_feedback_read: null,
    check_for_update: release,
    download_and_verify_update: { sha256: release.assetSha256, fileName: release.assetName, filePath: "/tmp/x" },
    audio_spectrum: { bands: [], bass: 0, mid: 0, treble: 0, active: false },
    system_stats: { cpuPercent: 0, memPercent: 0 },
    media_now_playing: { title: "", artist: "", album: "", playing: false, sourceApp: "" },
  };
  window.__lfCalls = [];
  window.__LF_HOST__ = {
    invoke(command, args) {
      window.__lfCalls.push([command, args]);
      if (command in replies) return Promise.resolve(structuredClone(replies[command]));
      return Promise.reject(`no fake reply for ${command}`);
    },
    listen: () => Promise.resolve(() => {}),
    convertFileSrc: (path) => path,
  };
}

const storage = (locale, theme) => ({
  "lumiframe.locale.v1": locale,
  "lumiframe.ui.theme": theme,
  "lumiframe.privacy_ack.v2": "1",
});

const save = async (page, name) => writeFileSync(join(ARTIFACTS, `${name}.png`), await page.screenshot());
const calls = (page, command) =>
  page.evaluate((name) => window.__lfCalls.filter(([called]) => called === name).map(([, args]) => args), command);

describe("about page, update toast and account dialog in the browser", () => {
  let session;
  before(async () => {
    mkdirSync(ARTIFACTS, { recursive: true });
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });

  for (const [locale, expected] of Object.entries(LOCALES)) {
    for (const theme of THEMES) {
      it(`shows the About page, the toast and the dialog in ${locale} with the ${theme} theme`, async () => {
        const view = await openPage(session, {
          storage: storage(locale, theme),
          viewport: { width: 1280, height: 860 },
        });
        const { page } = view;
        try {
          await page.addInitScript(installFakeHost, { release: RELEASE, tickets: TICKETS, theme });
          await page.reload();
          await page.waitForSelector(".lf-update-toast");
          assert.equal(await page.textContent(".lf-update-toast__title"), expected.toast);
          assert.equal(await page.textContent("[data-action='account'] span"), expected.account);
          assert.equal(await page.textContent(".account-badge"), "1");
          await save(page, `update-toast-${locale}-${theme}`);

          await page.click("[data-action='update-toast-open']");
          await page.waitForSelector(".about-view");
          assert.equal(await page.textContent(".shell-header__title"), expected.about);
          assert.equal(await page.textContent(".lf-update-new__title"), expected.newVersion);
          assert.equal(await page.textContent("[data-action='update-install']"), expected.install);
          await page.click("[data-action='update-notes']");
          await page.click("[data-action='update-install']");
          await page.waitForSelector(".lf-update-msg.is-ok");
          assert.equal(await page.textContent(".lf-update-msg.is-ok"), expected.verified);
          assert.deepEqual(await calls(page, "download_and_verify_update"), [
            {
              assetUrl: RELEASE.assetUrl,
              expectedSha256: RELEASE.assetSha256,
              assetName: RELEASE.assetName,
              signedManifest: RELEASE.signedManifest,
              launchAfter: true,
            },
          ]);
          await save(page, `about-${locale}-${theme}`);
          await page.locator(".about-block").scrollIntoViewIfNeeded();
          await save(page, `about-matrix-${locale}-${theme}`);

          await page.click("[data-action='account']");
          await page.waitForSelector(".account-dialog [data-tab='feedback'][aria-selected='true']");
          await page.fill("[aria-label='反馈详细内容']", "希望增加按节气自动切换壁纸。");
          await save(page, `account-feedback-${locale}-${theme}`);
          await page.click(".account-dialog [role='tab'][data-tab='mine']");
          await page.waitForSelector(".account-ticket");
          await page.waitForSelector(".account-badge", { state: "detached" });
          assert.equal((await calls(page, "mark_feedback_read")).length, 1);
          await save(page, `account-tickets-${locale}-${theme}`);
          await page.click(".account-dialog [role='tab'][data-tab='account']");
          await page.click("[data-action='account-delete']");
          await save(page, `account-profile-${locale}-${theme}`);
          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("offers the update from the public feed without a desktop host and shows the sign-in form", async () => {
    const view = await openPage(session, { storage: storage("zh", "dark"), viewport: { width: 1280, height: 860 } });
    const { page } = view;
    try {
      await page.route("https://oxta.cn/downloads/lumiframe/latest.json*", (route) =>
        route.fulfill({
          contentType: "application/json",
          headers: { "Access-Control-Allow-Origin": "*" },
          body: JSON.stringify({
            tag_name: "v1.2.0",
            body: "新增跨屏全景模式",
            published_at: "2026-03-01T08:00:00Z",
            html_url: "https://oxta.cn/lumiframe.html#download",
            assets: [{ name: "Lumiframe_1.2.0_x64-setup.exe", size: 50_000_000, sha256: "ab".repeat(32) }],
          }),
        }),
      );
      await page.reload();
      await page.waitForSelector(".lf-update-toast");
      await page.click("[data-action='update-toast-skip']");
      assert.equal(await page.evaluate(() => localStorage.getItem("lumiframe.update.skipVersion")), "1.2.0");
      await page.click("button.shell-nav__item[data-view='about']");
      assert.equal(await page.textContent("[data-action='update-download']"), "下载安装包（47.7 MB）");
      assert.equal(await page.locator("[data-action='update-install']").count(), 0);

      assert.equal(await page.textContent("[data-action='account'] span"), LOCALES.zh.signedOut);
      await page.click("[data-action='account']");
      await page.waitForSelector(".account-dialog [data-tab='account'][aria-selected='true']");
      await page.fill("[aria-label='通行证账号']", "lin");
      await page.fill("[aria-label='登录密码']", "secret-pass");
      await page.click("[data-action='account-submit']");
      await page.waitForSelector(".account-error");
      assert.equal(await page.textContent(".account-error"), "请在桌面客户端或官网登录 Oxta 通行证");
      assert.equal(await page.getAttribute("[aria-label='登录密码']", "type"), "password");
      await save(page, "account-sign-in-browser");

      await page.reload();
      await page.waitForSelector(".shell-dock");
      await page.waitForTimeout(2000);
      assert.equal(await page.locator(".lf-update-toast").count(), 0);
      assert.deepEqual(await view.violations(), []);
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });
});
