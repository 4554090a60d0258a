import { useEffect, useState } from "react";
import { screensaverItemOf } from "../screensaverRules.js";

// The item the screensaver plays, chosen once from the stored configuration; null while
// loading, when the library is empty or when the configuration cannot be read.
export default function useScreensaverItem(host) {
  const [item, setItem] = useState(null);
  useEffect(() => {
    let live = true;
    Promise.resolve()
      .then(() => host.getConfig())
      .then(
        (config) => {
          if (live) setItem(screensaverItemOf(config));
        },
        () => {},
      );
    return () => {
      live = false;
    };
  }, [host]);
  return item;
}
