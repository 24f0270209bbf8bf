// What the flows ask of the screen beyond the header: a question and a passing notice. The
// components provide it from the UI kit (composables/useUi.ts); tests provide their own.
import { t } from '../i18n';

export interface Question {
  title: string;
  content: string;
  yes: string;
  no: string;
}

export interface Ui {
  /** A warning dialog with two buttons, not closed by a click beside it; true for `yes`. */
  ask(question: Question): Promise<boolean>;
  /** A warning toast. */
  warn(text: string): void;
  /** Takes every toast off the screen. */
  clear_notices(): void;
}

/** A question titled "Warning" with the text of `content`, answered with the texts of `yes` and `no`. */
export function warning_question(content: string, yes = 'yes', no = 'no'): Question {
  return { title: t('warning'), content: t(content), yes: t(yes), no: t(no) };
}
