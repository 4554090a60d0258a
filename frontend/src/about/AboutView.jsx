import { hostApi, isDesktopHost } from "../host/hostApi.js";
import AboutBlock from "./AboutBlock.jsx";
import PlatformMatrix from "./PlatformMatrix.jsx";
import UpdateCard from "./UpdateCard.jsx";
import "./about.css";

// The About and updates page: the update card, the platform table and the version block.
export default function AboutView({
  texts,
  english,
  appInfo,
  onOpenPrivacy,
  api = hostApi,
  desktop = isDesktopHost(),
}) {
  return (
    <div className="about-view">
      <UpdateCard currentVersion={appInfo.version} english={english} api={api} desktop={desktop} />
      <PlatformMatrix texts={texts} english={english} />
      <AboutBlock
        texts={texts}
        english={english}
        version={appInfo.version}
        eula={appInfo.eula}
        onOpenPrivacy={onOpenPrivacy}
      />
    </div>
  );
}
