import type { LanguageCode } from './languages';
import { en } from './messages/en';
import { ja } from './messages/ja';
import { ko } from './messages/ko';
import { zh } from './messages/zh';
import { zhHant } from './messages/zhHant';

export type MessageKey = keyof typeof en;
// A flat table from message key to text; keys are whole strings with no structure.
export type Catalogue = Readonly<Record<MessageKey, string>>;

export const catalogues: Readonly<Record<LanguageCode, Catalogue>> = { en, zh, zhHant, ja, ko };
