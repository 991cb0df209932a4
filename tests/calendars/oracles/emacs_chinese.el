;; Prints the Emacs calendar's Chinese dates of every STEP-th day from serial day
;; number FIRST to LAST, one day a line:
;;   sdn year month leap day
;; the year numbered by the Gregorian year its New Year falls in, leap 1 for a leap
;; month. The present rules: the meridian of 120 degrees east (UT + 8) in every
;; year, without the summer time of 1986 to 1991.
;; Run as: emacs --batch -l emacs_chinese.el FIRST LAST STEP
(load (expand-file-name "emacs_days.el" (file-name-directory load-file-name)) nil t)
(require 'cal-china)

(setq calendar-chinese-time-zone 480
      calendar-chinese-daylight-time-offset 0
      calendar-chinese-daylight-saving-start nil
      calendar-chinese-daylight-saving-end nil)

;; Emacs counts cycles of 60 years from 2637 BC: cycle 78, year 20 is 2003.
(defconst tevo-year-offset 2697)

(tevo-print-days
 (lambda (sdn day)
   (let* ((date (calendar-chinese-from-absolute day))
          (month (nth 2 date)))
     (format "%d %d %d %d %d" sdn
             (- (+ (* 60 (nth 0 date)) (nth 1 date)) tevo-year-offset)
             (floor month) (if (integerp month) 0 1) (nth 3 date)))))
