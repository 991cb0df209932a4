;; Prints the Emacs calendar's Islamic, Coptic, Ethiopian and ISO week dates of
;; every STEP-th day from serial day number FIRST to LAST, one day a line:
;;   sdn islamic-y m d coptic-y m d ethiopian-y m d iso-year week day
;; Run as: emacs --batch -l emacs_table.el FIRST LAST STEP
;; (a year before an epoch prints as 0 0 0; the ISO day is 1 for Monday to 7).
(load (expand-file-name "emacs_days.el" (file-name-directory load-file-name)) nil t)
(require 'cal-islam)
(require 'cal-coptic)
(require 'cal-iso)

(defun tevo-ymd (date)
  "DATE as (month day year), printed year month day; before the epoch 0 0 0."
  (if (<= (nth 2 date) 0)
      "0 0 0"
    (format "%d %d %d" (nth 2 date) (nth 0 date) (nth 1 date))))

(tevo-print-days
 (lambda (sdn day)
   (let ((iso (calendar-iso-from-absolute day)))
     (format "%d %s %s %s %d %d %d" sdn
             (tevo-ymd (calendar-islamic-from-absolute day))
             (tevo-ymd (calendar-coptic-from-absolute day))
             (tevo-ymd (calendar-ethiopic-from-absolute day))
             (nth 2 iso) (nth 0 iso)
             (if (= (nth 1 iso) 0) 7 (nth 1 iso))))))
