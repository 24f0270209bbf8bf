// The text a user sees for a failed command.

/** Looks a message key up in the current language; a text that is no key comes back unchanged. */
export type Translate = (key: string) => string;

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

function textForm(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return String(failure);
  try {
    const json = JSON.stringify(failure);
    if (json !== undefined) return json;
  } catch {
    // a value that cannot be written as JSON (a cycle, a big integer) falls through
  }
  return String(failure);
}

/**
 * The shown text of a failure: the translation of its `data` when that is a non-empty text, else of
 * its `type`; any other failure (a text of the bridge, an exception of the interface) is written to
 * the error console and shown as its own text.
 */
export function error_text(translate: Translate, failure: unknown): string {
  if (failure !== null && typeof failure === 'object') {
    const { data, type } = failure as { data?: unknown; type?: unknown };
    if (nonEmptyText(data)) return translate(data);
    if (nonEmptyText(type)) return translate(type);
  }
  console.error(failure);
  return textForm(failure);
}
