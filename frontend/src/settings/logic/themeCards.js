// The theme cards: names and descriptions (settings text keys) and the miniature's colours.

const split = (angle, dark, light) => `linear-gradient(${angle}, ${dark} 50%, ${light} 50%)`;

export const THEME_CARDS = Object.freeze([
  {
    id: "dark",
    name: "themeDark",
    desc: "themeDarkDesc",
    colours: { rail: "#10141c", canvas: "#0a0d12", card: "#161c27", accent: "#38bdf8" },
  },
  {
    id: "light",
    name: "themeLight",
    desc: "themeLightDesc",
    colours: { rail: "#ffffff", canvas: "#f3f6fb", card: "#ffffff", accent: "#0284c7" },
  },
  {
    id: "eyecare",
    name: "themeEyecare",
    desc: "themeEyecareDesc",
    colours: { rail: "#e1ebdd", canvas: "#e9f0e6", card: "#f4f8f1", accent: "#0f766e" },
  },
  {
    id: "system",
    name: "themeSystem",
    desc: "themeSystemDesc",
    colours: {
      rail: split("180deg", "#10141c", "#ffffff"),
      canvas: split("135deg", "#0a0d12", "#f3f6fb"),
      card: split("135deg", "#161c27", "#ffffff"),
      accent: "#38bdf8",
    },
  },
]);
