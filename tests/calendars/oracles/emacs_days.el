;; What the Emacs scripts share: the serial day number of the calendar's
;; absolute days, and the loop over the days the command line names.
(require 'calendar)

;; A serial day number is the calendar's absolute day + 1,721,425.
(defconst tevo-sdn-offset 1721425)

(defun tevo-print-days (line)
  "Print (LINE SDN DAY) for every STEP-th serial day number SDN from FIRST to
LAST, the three numbers the command line ends with; DAY is its absolute day."
  (let* ((first (string-to-number (nth 0 command-line-args-left)))
         (last (string-to-number (nth 1 command-line-args-left)))
         (step (string-to-number (nth 2 command-line-args-left)))
         (sdn first))
    (setq command-line-args-left nil)
    (with-temp-buffer
      (while (<= sdn last)
        (insert (funcall line sdn (- sdn tevo-sdn-offset)) "\n")
        (setq sdn (+ sdn step)))
      (princ (buffer-string)))))
