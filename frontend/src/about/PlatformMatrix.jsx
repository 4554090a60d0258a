import { platformMatrix } from "../locale/labels.js";
import { aboutText } from "./aboutTexts.js";

const PLATFORMS = ["windows", "macos", "linux", "harmony", "android"];

export default function PlatformMatrix({ texts, english }) {
  const heads = [
    aboutText("capability", english),
    "Windows",
    "macOS",
    "Linux",
    aboutText("harmony", english),
    "Android",
  ];
  return (
    <section className="about-card about-matrix" aria-label={texts.about.platformMatrixTitle}>
      <h3 className="about-card__title">{texts.about.platformMatrixTitle}</h3>
      <p className="about-card__sub">{aboutText("matrixNote", english)}</p>
      <div className="about-matrix__scroll">
        <table className="about-matrix__table">
          <thead>
            <tr>
              {heads.map((head) => (
                <th key={head} scope="col">
                  {head}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {platformMatrix.map((row) => (
              <tr key={row.featureEn}>
                <th scope="row">{english ? row.featureEn : row.featureZh}</th>
                {PLATFORMS.map((platform) => (
                  <td key={platform}>{row[platform]}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
