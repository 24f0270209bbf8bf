// The flows' questions and notices, shown with the UI kit's dialogs and toasts.
import { useDialog, useMessage } from 'naive-ui';
import type { Question, Ui } from '../flows/ui';

export function useUi(): Ui {
  const dialog = useDialog();
  const message = useMessage();
  return {
    ask(question: Question): Promise<boolean> {
      return new Promise((resolve) => {
        dialog.warning({
          title: question.title,
          content: question.content,
          positiveText: question.yes,
          negativeText: question.no,
          maskClosable: false,
          closable: false,
          onPositiveClick: () => resolve(true),
          onNegativeClick: () => resolve(false),
          // Escape counts as the second button.
          onEsc: () => resolve(false),
        });
      });
    },
    warn(text: string): void {
      message.warning(text);
    },
    clear_notices(): void {
      message.destroyAll();
    },
  };
}
