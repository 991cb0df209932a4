;; Prints the Emacs calendar's Chinese dates of every STEP-th day from serial day
;; number FIRST to LAST, one day a line:
;;   sdn year month leap day
;; the year numbered by the Gregorian year its New Year falls in, leap 1 for a leap
;; month. The present rules: the meridian of 120 degrees east (UT + 8) in every
;; year, without the summer time of 1986 to 1991.
;; Run as: emacs --batch -l emacs_chinese.el FIRST LAST STEP
(require 'calendar)
(require 'cal-china)

(setq calendar-chinese-time-zone 480
      calendar-chinese-daylight-time-offset 0
      calendar-chinese-daylight-saving-start nil
      calendar-chinese-daylight-saving-end nil)

(defconst tevo-sdn-offset 1721425)
;; Emacs counts cycles of 60 years from 2637 BC: cycle 78, year 20 is 2003.
(defconst tevo-year-offset 2697)

(let* ((first (string-to-number (nth 0 command-line-args-left)))
       (last (string-to-number (nth 1 command-line-args-left)))
       (step (string-to-number (nth 2 command-line-args-left)))
       (sdn first))
  (setq command-line-args-left nil)
  (with-temp-buffer
    (while (<= sdn last)
      (let* ((date (calendar-chinese-from-absolute (- sdn tevo-sdn-offset)))
             (month (nth 2 date)))
        (insert (format "%d %d %d %d %d\n" sdn
                        (- (+ (* 60 (nth 0 date)) (nth 1 date)) tevo-year-offset)
                        (floor month) (if (integerp month) 0 1) (nth 3 date))))
      (setq sdn (+ sdn step)))
    (princ (buffer-string))))
