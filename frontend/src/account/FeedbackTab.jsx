import { Send, Star } from "lucide-react";
import { dialogTexts as T, fill } from "./accountTexts.js";
import { canSubmitFeedback, FEEDBACK_CATEGORIES } from "./accountModel.js";

const STARS = [1, 2, 3, 4, 5];

// `form` and `onChange` (changes) hold the fields; `onSubmit` sends them.
export default function FeedbackTab({ form, onChange, busy, onSubmit }) {
  const submit = (event) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <form className="account-form" onSubmit={submit}>
      <div className="account-chips" role="group">
        {FEEDBACK_CATEGORIES.map((category) => (
          <button
            key={category.id}
            type="button"
            className={`account-chip${form.category === category.id ? " is-active" : ""}`}
            data-category={category.id}
            aria-pressed={form.category === category.id}
            onClick={() => onChange({ category: category.id })}
          >
            {category.label}
          </button>
        ))}
      </div>
      <div className="account-rating" role="group" aria-label={T.ratingLabel}>
        <span className="account-text">{T.ratingLabel}</span>
        {STARS.map((n) => (
          <button
            key={n}
            type="button"
            className={`account-star${n <= form.rating ? " is-lit" : ""}`}
            data-star={n}
            aria-label={fill(T.star, { n })}
            aria-pressed={n <= form.rating}
            onClick={() => onChange({ rating: n })}
          >
            <Star size={18} aria-hidden="true" fill={n <= form.rating ? "currentColor" : "none"} />
          </button>
        ))}
      </div>
      <input
        className="account-input"
        aria-label={T.titleLabel}
        placeholder={T.titlePlaceholder}
        maxLength={120}
        value={form.title}
        onChange={(event) => onChange({ title: event.target.value })}
      />
      <textarea
        className="account-input account-textarea"
        aria-label={T.contentLabel}
        rows={5}
        maxLength={5000}
        required
        placeholder={T.contentPlaceholder}
        value={form.content}
        onChange={(event) => onChange({ content: event.target.value })}
      />
      <input
        className="account-input"
        aria-label={T.contactLabel}
        placeholder={T.contactPlaceholder}
        maxLength={120}
        value={form.contact}
        onChange={(event) => onChange({ contact: event.target.value })}
      />
      <label className="account-check">
        <input
          type="checkbox"
          checked={form.includeDiagnostics}
          onChange={(event) => onChange({ includeDiagnostics: event.target.checked })}
        />
        {T.includeDiagnostics}
      </label>
      <button
        type="submit"
        className="account-button is-primary"
        data-action="feedback-submit"
        disabled={busy || !canSubmitFeedback(form.content)}
      >
        <Send size={15} aria-hidden="true" />
        {busy ? T.submitting : T.submitFeedback}
      </button>
    </form>
  );
}
