// The dialog's commands, free of React. `dialog` holds the state setters of the dialog and
// `shell()` gives the current command wrappers and the shell's callbacks:
// { api, onAccountChanged, onUnreadChanged, onNotify }.
// Failures arrive as text and are shown unchanged; the busy flag is cleared after every attempt.

import { dialogTexts } from "./accountTexts.js";
import { errorText, feedbackInput, feedbackItems, SIGNED_OUT, unreadCountOf } from "./accountModel.js";

export function bindAccountActions({ dialog, shell }) {
  const api = () => shell().api;
  const fail = (error) => dialog.setError(errorText(error));
  let loadingFeedbacks = false;

  async function busyAttempt(work) {
    dialog.setBusy(true);
    dialog.setError("");
    try {
      return await work();
    } catch (error) {
      fail(error);
      return false;
    } finally {
      dialog.setBusy(false);
    }
  }

  const signedOut = () => {
    shell().onAccountChanged(SIGNED_OUT);
    shell().onUnreadChanged(0);
    dialog.setFeedbacks([]);
    dialog.setTab("account");
  };

  return {
    // Resolves true on success, so the caller clears the password field.
    signIn: (mode, { accountId, password, email }) =>
      busyAttempt(async () => {
        const profile =
          mode === "register"
            ? await api().registerOxtaAccount(accountId, password, email)
            : await api().loginOxtaAccount(accountId, password);
        shell().onAccountChanged(profile);
        shell().onNotify(mode === "register" ? dialogTexts.registerOk : dialogTexts.loginOk);
        dialog.setTab("feedback");
        return true;
      }),

    // A failed sign-out keeps the profile signed in.
    async signOut() {
      dialog.setError("");
      try {
        await api().logoutOxtaAccount();
      } catch (error) {
        fail(error);
        return;
      }
      signedOut();
      shell().onNotify(dialogTexts.signedOut);
    },

    // Resolves true on success; without a password nothing is sent.
    async deleteAccount(password) {
      if (!password) {
        dialog.setError(dialogTexts.deleteNeedsPassword);
        return false;
      }
      return busyAttempt(async () => {
        const reply = await api().deleteOxtaAccount(password);
        dialog.setDeleteOpen(false);
        signedOut();
        shell().onNotify(String(reply ?? ""));
        return true;
      });
    },

    // Resolves true once sent, so the caller clears title and content.
    async submitFeedback(loggedIn, form, summary) {
      if (!loggedIn) {
        dialog.setTab("account");
        dialog.setError(dialogTexts.feedbackNeedsSignIn);
        return false;
      }
      return busyAttempt(async () => {
        const reply = await api().submitAppFeedback(feedbackInput(form, summary));
        shell().onNotify(reply?.message || dialogTexts.feedbackThanks);
        dialog.setTab("mine");
        return true;
      });
    },

    // Lists the user's feedback and marks every unread reply read, once per load.
    async loadFeedbacks() {
      if (loadingFeedbacks) return;
      loadingFeedbacks = true;
      dialog.setLoading(true);
      try {
        const reply = await api().listMyFeedbacks();
        dialog.setFeedbacks(feedbackItems(reply));
        if (unreadCountOf(reply) > 0) {
          await api().markFeedbackRead(null, true);
          shell().onUnreadChanged(0);
        }
      } catch (error) {
        fail(error);
      } finally {
        loadingFeedbacks = false;
        dialog.setLoading(false);
      }
    },
  };
}
