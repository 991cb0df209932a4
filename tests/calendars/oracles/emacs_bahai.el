;; Prints the Emacs calendar's Bahá'í dates (the fixed 21 March rule) of every
;; STEP-th day from serial day number FIRST to LAST, one day a line:
;;   sdn year month day
;; with Ayyám-i-Há as month 0, its days counted from 1.
;; Run as: emacs --batch -l emacs_bahai.el FIRST LAST STEP
(require 'calendar)
(require 'cal-bahai)

(defconst tevo-sdn-offset 1721425)

(let* ((first (string-to-number (nth 0 command-line-args-left)))
       (last (string-to-number (nth 1 command-line-args-left)))
       (step (string-to-number (nth 2 command-line-args-left)))
       (sdn first))
  (setq command-line-args-left nil)
  (with-temp-buffer
    (while (<= sdn last)
      (let* ((day (- sdn tevo-sdn-offset))
             (date (calendar-bahai-from-absolute day))
             (month (nth 0 date))
             (year (nth 2 date)))
        ;; Emacs counts Ayyám-i-Há as days up to 0 of month 19.
        (if (and (= month 19) (<= (nth 1 date) 0))
            (insert (format "%d %d 0 %d\n" sdn year
                            (- day (calendar-bahai-to-absolute (list 18 19 year)))))
          (insert (format "%d %d %d %d\n" sdn year month (nth 1 date)))))
      (setq sdn (+ sdn step)))
    (princ (buffer-string))))
