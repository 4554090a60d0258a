import { Pencil } from "lucide-react";
import { cardModel } from "./viewModels.js";

// Seven day cards; a click opens the day editor for that day.
export default function ForecastStrip({ t, config, forecast, onEditDay }) {
  return (
    <section className="auto-block auto-forecast">
      <h3 className="auto-block__title">{t.forecastTitle}</h3>
      <p className="auto-block__desc">{t.forecastHint}</p>
      <div className="auto-forecast__cards">
        {forecast.map((entry, index) => {
          const card = cardModel(config, entry, index, t);
          return (
            <button
              key={`${entry.year}-${entry.month}-${entry.day}`}
              type="button"
              className="auto-day-card"
              data-action="edit-day"
              data-day-index={index}
              data-today={card.today ? "true" : "false"}
              data-matched={card.matched ? "true" : "false"}
              title={card.tooltip}
              aria-label={card.ariaLabel}
              onClick={() => onEditDay(entry, index)}
            >
              <span className="auto-day-card__label">{card.label}</span>
              <span className="auto-day-card__date">
                {card.date} <Pencil size={11} aria-hidden="true" />
              </span>
              <span className="auto-day-card__rule">{card.ruleLine}</span>
              <span className="auto-day-card__title">{card.title}</span>
            </button>
          );
        })}
      </div>
    </section>
  );
}
