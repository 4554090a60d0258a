import { Copy, Smartphone, X } from "lucide-react";
import { useId } from "react";
import { formatBytes } from "../../model/formatters.js";
import DialogFrame from "./DialogFrame.jsx";
import { fillTemplate, pick } from "./dialogTexts.js";
import "./dialogs.css";

const TEXTS = {
  title: ["局域网扫码推送壁纸到手机", "Send Wallpaper to Phone (LAN)"],
  intro: [
    "请保持手机与电脑连接同一 Wi-Fi，使用手机相机或浏览器扫码即可免数据线高速直传保存：",
    "Ensure your phone and PC are on the same Wi-Fi, then scan with camera or Lumiframe Mobile.",
  ],
  qrAlt: ["局域网推送二维码", "LAN share QR code"],
  file: ["{fileName} · {size}（15 分钟后自动关闭）", "{fileName} · {size} (closes automatically in 15 minutes)"],
  copy: ["复制链接", "Copy Link"],
  stop: ["停止传输并关闭", "Stop & Close"],
};

// Shows a running local-network share; closing it (button or a click outside) is the caller's stop.
export default function ShareDialog({ english, session, qrDataUrl, onCopy, onClose }) {
  const titleId = useId();
  const text = (key) => pick(english, TEXTS[key]);
  const fileLine = fillTemplate(text("file"), { fileName: session.fileName, size: formatBytes(session.fileSize) });

  return (
    <DialogFrame className="lib-dialog lib-dialog--share" labelledBy={titleId} onClose={onClose}>
      <h2 id={titleId} className="lib-dialog__title">
        <Smartphone size={18} aria-hidden="true" />
        {text("title")}
      </h2>
      <p className="lib-dialog__text">{text("intro")}</p>
      <div className="lib-share__qr">
        {qrDataUrl && <img src={qrDataUrl} alt={text("qrAlt")} width={204} height={204} draggable={false} />}
      </div>
      <div className="lib-share__title">{session.title}</div>
      <code className="lib-share__url">{session.shareUrl}</code>
      <div className="lib-share__file">{fileLine}</div>
      <div className="lib-dialog__actions">
        <button type="button" className="lib-dialog__button" data-action="copy" onClick={() => onCopy()}>
          <Copy size={15} aria-hidden="true" />
          {text("copy")}
        </button>
        <button type="button" className="lib-dialog__button is-danger" data-action="stop" onClick={() => onClose()}>
          <X size={15} aria-hidden="true" />
          {text("stop")}
        </button>
      </div>
    </DialogFrame>
  );
}
