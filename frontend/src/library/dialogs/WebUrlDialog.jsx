import { Globe } from "lucide-react";
import { useId } from "react";
import DialogFrame from "./DialogFrame.jsx";
import { pick } from "./dialogTexts.js";
import "./dialogs.css";

const TEXTS = {
  title: ["直接导入网页链接作为动态壁纸", "Import Web URL Wallpaper"],
  intro: [
    "输入任意支持 HTTPS 的交互视觉、动态时钟或艺术网页链接（运行在隔离沙箱中，无法访问本地系统权限）。",
    "Enter any interactive HTTPS visualization, ShaderToy embed, clock or ambient web page (runs safely in a sandboxed iframe).",
  ],
  urlLabel: ["网页链接（https://...）", "Web Page URL"],
  urlPlaceholder: ["https://example.com/clock.html", "https://example.com/clock.html"],
  titleLabel: ["壁纸标题（选填）", "Title (Optional)"],
  titlePlaceholder: ["例如：极简实时时钟网页", "e.g. Ambient Matrix Clock"],
  submit: ["添加到壁纸库", "Import Web Wallpaper"],
};

// The address and title live with the caller; onSubmit runs only with a non-blank address and not while busy.
export default function WebUrlDialog({
  english,
  texts,
  url = "",
  title = "",
  busy = false,
  onUrlChange,
  onTitleChange,
  onSubmit,
  onClose,
}) {
  const titleId = useId();
  const urlId = useId();
  const nameId = useId();
  const text = (key) => pick(english, TEXTS[key]);
  const canSubmit = !busy && url.trim() !== "";
  const submit = () => {
    if (canSubmit) onSubmit();
  };

  return (
    <DialogFrame className="lib-dialog lib-dialog--web" labelledBy={titleId} onClose={onClose}>
      <h2 id={titleId} className="lib-dialog__title">
        <Globe size={18} aria-hidden="true" />
        {text("title")}
      </h2>
      <p className="lib-dialog__text">{text("intro")}</p>
      <div className="lib-dialog__form">
        <label className="lib-dialog__label" htmlFor={urlId}>
          {text("urlLabel")}
        </label>
        <input
          id={urlId}
          className="lib-dialog__input"
          type="url"
          inputMode="url"
          autoComplete="off"
          spellCheck={false}
          autoFocus
          data-field="url"
          placeholder={text("urlPlaceholder")}
          value={url}
          onChange={(event) => onUrlChange(event.target.value)}
        />
        <label className="lib-dialog__label" htmlFor={nameId}>
          {text("titleLabel")}
        </label>
        <input
          id={nameId}
          className="lib-dialog__input"
          type="text"
          autoComplete="off"
          data-field="title"
          placeholder={text("titlePlaceholder")}
          value={title}
          onChange={(event) => onTitleChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
            event.preventDefault();
            submit();
          }}
        />
        <div className="lib-dialog__actions">
          <button type="button" className="lib-dialog__button" data-action="cancel" onClick={() => onClose()}>
            {texts.schedule.cancel}
          </button>
          <button
            type="button"
            className="lib-dialog__button is-primary"
            data-action="submit"
            disabled={!canSubmit}
            onClick={submit}
          >
            {text("submit")}
          </button>
        </div>
      </div>
    </DialogFrame>
  );
}
