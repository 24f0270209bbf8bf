// What the flows ask of the screen beyond the header: a question and a passing notice. The
// components provide it from the UI kit (composables/useUi.ts); tests provide their own.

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
}
