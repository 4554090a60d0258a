import { useEffect, useState } from "react";
import { clientSolarTimes } from "../schedule/clientSolar.js";

const isTimes = (reply) =>
  reply !== null &&
  typeof reply === "object" &&
  ["dawnMins", "sunriseMins", "sunsetMins", "duskMins"].every((key) => Number.isFinite(reply[key]));

// Today's times at the place: the page's own at first, then the host's reply for every new place,
// or the page's own again when the host cannot answer.
export function useSolarTimes(api, latitude, longitude, now) {
  const [times, setTimes] = useState(() => clientSolarTimes(latitude, longitude, now()));
  useEffect(() => {
    let current = true;
    const settle = (reply) => {
      if (current) setTimes(isTimes(reply) ? reply : clientSolarTimes(latitude, longitude, now()));
    };
    Promise.resolve()
      .then(() => api.solarTimesToday(latitude, longitude))
      .then(settle, () => settle(null));
    return () => {
      current = false;
    };
  }, [api, latitude, longitude, now]);
  return times;
}
