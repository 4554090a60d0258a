// The Library view of the real main window, driven as a user does: WebDriver finds elements,
// clicks and types; the page's DOM is only read to see what is shown.
import path from "node:path";
import { chooseAllIn, chooseFile, saveAs, waitForFileDialog } from "./file_dialog.mjs";
import { mainWindow } from "./playback.mjs";
import { artifactsDir, waitFor } from "./sandbox.mjs";
import { cropShot, grabRoot, savePng } from "./screen.mjs";
import { geometry } from "./x11.mjs";

const KEY = { enter: "\uE007", backspace: "\uE003", control: "\uE009", release: "\uE000" };

// A CSS attribute selector matching `value` exactly.
export const attr = (name, value) => `[${name}="${String(value).replace(/["\\]/g, "\\$&")}"]`;

export const cardCss = (id) => `article.library-card${attr("data-id", id)}`;

export class LibraryPage {
  constructor(session, sandbox) {
    this.session = session;
    this.sandbox = sandbox;
  }

  // The WebDriver id of the element `css` matches, once there is one.
  element(css, { timeoutMs = 10000 } = {}) {
    return waitFor(
      async () => {
        const found = await this.session.call("POST", "/element", { using: "css selector", value: css });
        return Object.values(found)[0];
      },
      { timeoutMs, what: `an element ${css}` },
    );
  }

  // Scrolls the element `css` into view as a user would before using it. Cards off screen skip
  // their contents (content-visibility), so the card itself is scrolled to.
  scrollTo(css) {
    return this.session.execute(
      `const element = document.querySelector(arguments[0]);
       (element?.closest(".library-card") ?? element)?.scrollIntoView({ block: "nearest" });`,
      css,
    );
  }

  // Clicks `css` once it is shown and enabled (busy buttons are disabled for a moment).
  async click(css, { timeoutMs = 10000 } = {}) {
    await waitFor(
      async () => {
        const id = await this.element(css, { timeoutMs });
        if (!(await this.session.call("GET", `/element/${id}/enabled`))) return false;
        await this.scrollTo(css);
        await this.session.call("POST", `/element/${id}/click`, {});
        return true;
      },
      { timeoutMs, what: `a click on ${css}` },
    );
  }

  // Types `text` into the field `css` in place of what it holds, with key presses (select all,
  // delete, the text), so the page sees what a user's typing gives it.
  async type(css, text, { enter = false } = {}) {
    const id = await this.element(css);
    // WebKit drops text sent in the same command after a released modifier: one command each.
    for (const keys of [`${KEY.control}a${KEY.release}${KEY.backspace}`, text, enter ? KEY.enter : ""]) {
      if (keys) await this.session.call("POST", `/element/${id}/value`, { text: keys });
    }
  }

  // The cards the user sees, in grid order.
  cards() {
    return this.session.execute(
      `return [...document.querySelectorAll(".library-grid article.library-card")].map((card) => ({
         id: card.dataset.id,
         kind: card.dataset.kind,
         title: card.querySelector(".library-card__title")?.textContent ?? "",
         meta: card.querySelector(".library-card__meta")?.textContent ?? "",
         duration: card.querySelector(".library-card__duration")?.textContent ?? "",
         badges: [...card.querySelectorAll(".library-badge")].map((b) => b.textContent),
         tags: [...card.querySelectorAll(".library-card__tags li")].map((t) => t.textContent),
         apply: card.querySelector('[data-action="apply"]')?.textContent ?? "",
         selected: card.classList.contains("is-selected"),
       }));`,
    );
  }

  // Waits until the cards satisfy `check(cards)` and resolves with them.
  async waitForCards(check, what, { timeoutMs = 10000 } = {}) {
    let last = [];
    return waitFor(
      async () => {
        last = await this.cards();
        return check(last) && last;
      },
      { timeoutMs, what },
    ).catch((error) => {
      throw new Error(`${error.message}; cards: ${JSON.stringify(last.map((c) => c.title))}`);
    });
  }

  waitForCount(count, what = `${count} cards`) {
    return this.waitForCards((cards) => cards.length === count, what);
  }

  // The card titled `title`, once it is shown.
  async card(title, { timeoutMs = 15000 } = {}) {
    const cards = await this.waitForCards((all) => all.some((c) => c.title === title), `the card "${title}"`, {
      timeoutMs,
    });
    return cards.find((c) => c.title === title);
  }

  async clickCardAction(title, action) {
    const { id } = await this.card(title);
    await this.click(`${cardCss(id)} ${attr("data-action", action)}`);
  }

  // Waits for a toast showing `text` (a string it contains, or a RegExp).
  waitForToast(text, { timeoutMs = 15000 } = {}) {
    const matches = (shown) => (text instanceof RegExp ? text.test(shown) : shown.includes(text));
    let last = "";
    return waitFor(
      async () => {
        last = await this.session.execute(`return document.querySelector(".shell-toast")?.textContent ?? "";`);
        return matches(last) && last;
      },
      { timeoutMs, what: `a toast "${text}"` },
    ).catch((error) => {
      throw new Error(`${error.message}; last toast "${last}"`);
    });
  }

  // Waits until nothing matches `css`.
  waitForGone(css, { timeoutMs = 10000 } = {}) {
    return waitFor(() => this.session.execute("return !document.querySelector(arguments[0]);", css), {
      timeoutMs,
      what: `${css} to go`,
    });
  }

  // Waits for the view to show its grid with its built-in items.
  async waitForLibrary() {
    await this.session.waitForAppPage();
    await this.waitForCards((cards) => cards.length > 0, "the library's cards", { timeoutMs: 15000 });
  }

  async reload() {
    await this.session.call("POST", "/refresh", {});
    await this.waitForLibrary();
  }

  // The main window on the root window: {x, y, width, height}.
  async windowRect() {
    const main = await waitFor(() => mainWindow(this.sandbox), { what: "the shown main window" });
    return geometry(main.id);
  }

  // Where the element `css` is on the root window.
  async rectOnScreen(css) {
    const window = await this.windowRect();
    const box = await this.session.execute(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { x: r.left, y: r.top, width: r.width, height: r.height };`,
      css,
    );
    return {
      x: Math.round(window.x + box.x),
      y: Math.round(window.y + box.y),
      width: Math.round(box.width),
      height: Math.round(box.height),
    };
  }

  // Keeps a picture of the main window as the artefact library-`name`.png once the screen has
  // caught up with the page (two pictures alike, or after a few tries); returns its path.
  async keepShot(name) {
    const rect = await this.windowRect();
    let shot = cropShot(grabRoot(), rect);
    for (let attempt = 0; attempt < 10; attempt++) {
      await new Promise((resolve) => setTimeout(resolve, 150));
      const next = cropShot(grabRoot(), rect);
      const settled = next.rgb.equals(shot.rgb);
      shot = next;
      if (settled) break;
    }
    const file = path.join(artifactsDir(), `library-${name}.png`);
    savePng(shot, file);
    return file;
  }

  // Opens the file chooser with the header button `action` ("import-media", "import-package").
  async openChooser(action) {
    await this.click(`.shell-header ${attr("data-action", action)}`);
    return waitForFileDialog(() => this.sandbox.pids());
  }

  // Imports one file through the header's import button and the real open dialog.
  async importFile(file) {
    const dialog = await this.openChooser("import-media");
    await chooseFile(dialog, file);
  }

  // Imports every file of `folder` through the header's import button.
  async importFolder(folder) {
    const dialog = await this.openChooser("import-media");
    await chooseAllIn(dialog, folder);
  }

  async importPackage(file) {
    const dialog = await this.openChooser("import-package");
    await chooseFile(dialog, file);
  }

  // Exports the card's package through its export button and the real save dialog.
  async exportPackage(title, file) {
    await this.clickCardAction(title, "export");
    const dialog = await waitForFileDialog(() => this.sandbox.pids());
    await saveAs(dialog, file);
  }
}
