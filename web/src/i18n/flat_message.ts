import type { MessageCompiler, MessageContext, MessageResolver, PathValue } from 'vue-i18n';

// Catalogue texts are plain text whose only markup is a named placeholder such as {version}. The
// library's own message syntax (linked '@:' messages, '|' plural forms, literals in braces) would
// alter texts that hold those characters, so texts are compiled here and keys are never paths.

const PLACEHOLDER = /\{([A-Za-z_][A-Za-z0-9_]*)\}/g;

// A placeholder whose value is not given stays as written, so the omission shows.
export function fillPlaceholders(text: string, values: Readonly<Record<string, unknown>>): string {
  return text.replace(PLACEHOLDER, (whole: string, name: string) =>
    Object.hasOwn(values, name) && values[name] !== undefined ? String(values[name]) : whole,
  );
}

export const compileFlatMessage: MessageCompiler = (source) => {
  const text = typeof source === 'string' ? source : '';
  return (ctx: MessageContext<string>) => fillPlaceholders(text, ctx.values);
};

// The key is matched as a whole string against the table's own entries.
export const resolveFlatKey: MessageResolver = (table: unknown, key: string): PathValue => {
  if (typeof table !== 'object' || table === null || !Object.hasOwn(table, key)) return null;
  const text: unknown = (table as Record<string, unknown>)[key];
  return typeof text === 'string' ? text : null;
};
