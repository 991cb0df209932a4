;; Prints the Emacs calendar's Bahá'í dates (the fixed 21 March rule) of every
;; STEP-th day from serial day number FIRST to LAST, one day a line:
;;   sdn year month day
;; with Ayyám-i-Há as month 0, its days counted from 1.
;; Run as: emacs --batch -l emacs_bahai.el FIRST LAST STEP
(load (expand-file-name "emacs_days.el" (file-name-directory load-file-name)) nil t)
(require 'cal-bahai)

(tevo-print-days
 (lambda (sdn day)
   (let* ((date (calendar-bahai-from-absolute day))
          (month (nth 0 date))
          (year (nth 2 date)))
     ;; Emacs counts Ayyám-i-Há as days up to 0 of month 19.
     (if (and (= month 19) (<= (nth 1 date) 0))
         (format "%d %d 0 %d" sdn year
                 (- day (calendar-bahai-to-absolute (list 18 19 year))))
       (format "%d %d %d %d" sdn year month (nth 1 date))))))
