import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import AutomationPreview from "./AutomationPreview.jsx";
import "../../theme.css";

// Development only: the dev server serves this page; the production build never includes it.
const query = new URLSearchParams(window.location.search);
document.documentElement.setAttribute("data-theme", query.get("theme") ?? "dark");

createRoot(document.getElementById("root")).render(
  <StrictMode>
    <AutomationPreview english={query.get("locale") === "en"} />
  </StrictMode>,
);
