* Birthdays in August: well-known people born on each day of the month.
* Dates from 15 October 1582 on are given in the Gregorian calendar (New
* Style), also for places that still used the Julian calendar then; earlier
* dates are given in the Julian calendar, as commonly cited. Dates before
* 45 BC are as commonly cited: Roman events in the Roman calendar of the
* time, others in the Julian calendar carried back.
* Columns: 1 B, 2-3 month, 4-5 day, 6-9 year (negative for BC), 10 blank,
* 11 on the text, at most 70 characters. Style: doc/almanac-style.md.
B0801 -10 Claudius, Roman emperor from 41 to 54
B08011744 Jean-Baptiste Lamarck, naturalist
B08011779 Francis Scott Key, author of "The Star-Spangled Banner"
B08011819 Herman Melville, writer
B08011936 Yves Saint Laurent, fashion designer
B08011942 Jerry Garcia, guitarist of the Grateful Dead
B08021834 Frédéric Auguste Bartholdi, sculptor of the Statue of Liberty
B08021905 Myrna Loy, actress
B08021924 James Baldwin, writer
B08021932 Peter O'Toole, actor
B08021942 Isabel Allende, novelist
B08031811 Elisha Otis, maker of the safety elevator
B08031867 Stanley Baldwin, British prime minister
B08031920 P. D. James, crime writer
B08031926 Tony Bennett, singer
B08031940 Martin Sheen, actor
B08041792 Percy Bysshe Shelley, poet
B08041805 William Rowan Hamilton, mathematician
B08041821 Louis Vuitton, trunk maker and fashion house founder
B08041834 John Venn, logician
B08041900 Queen Elizabeth the Queen Mother, consort from 1936 to 1952
B08041901 Louis Armstrong, jazz trumpeter and singer
B08041961 Barack Obama, 44th President of the United States
B08051802 Niels Henrik Abel, mathematician
B08051827 Deodoro da Fonseca, first President of Brazil
B08051850 Guy de Maupassant, writer
B08051906 John Huston, film director
B08051930 Neil Armstrong, astronaut, first man on the Moon
B08061651 François Fénelon, archbishop and writer
B08061809 Alfred Tennyson, poet
B08061868 Paul Claudel, poet and diplomat
B08061881 Alexander Fleming, bacteriologist, discoverer of penicillin
B08061911 Lucille Ball, comedian and actress
B08061928 Andy Warhol, artist
B08071867 Emil Nolde, painter
B08071876 Mata Hari, dancer and spy
B08071925 M. S. Swaminathan, agricultural scientist
B08071975 Charlize Theron, actress
B08081879 Emiliano Zapata, Mexican revolutionary
B08081901 Ernest Lawrence, physicist, inventor of the cyclotron
B08081902 Paul Dirac, physicist
B08081937 Dustin Hoffman, actor
B08081981 Roger Federer, tennis player
B08091776 Amedeo Avogadro, chemist and physicist
B08091896 Jean Piaget, psychologist
B08091899 P. L. Travers, author of Mary Poppins
B08091914 Tove Jansson, writer and artist, creator of the Moomins
B08091963 Whitney Houston, singer
B08101814 Henri Nestlé, founder of Nestlé
B08101865 Alexander Glazunov, composer
B08101874 Herbert Hoover, 31st President of the United States
B08101902 Arne Tiselius, biochemist
B08101912 Jorge Amado, novelist
B08101960 Antonio Banderas, actor
B08111778 Friedrich Ludwig Jahn, founder of the German gymnastics movement
B08111892 Hugh MacDiarmid, poet
B08111897 Enid Blyton, children's writer
B08111921 Alex Haley, writer
B08111950 Steve Wozniak, co-founder of Apple
B08111965 Viola Davis, actress
B08121762 George IV, King of the United Kingdom from 1820 to 1830
B08121774 Robert Southey, poet
B08121881 Cecil B. DeMille, film director
B08121887 Erwin Schrödinger, physicist
B08121919 Vikram Sarabhai, physicist, founder of India's space programme
B08121971 Pete Sampras, tennis player
B08131818 Lucy Stone, campaigner for women's rights
B08131820 George Grove, musicologist
B08131860 Annie Oakley, sharpshooter
B08131899 Alfred Hitchcock, film director
B08131912 Ben Hogan, golfer
B08131912 Salvador Luria, microbiologist
B08131926 Fidel Castro, Cuban revolutionary and leader
B08141777 Hans Christian Ørsted, physicist
B08141867 John Galsworthy, novelist
B08141945 Steve Martin, comedian and actor
B08141959 Magic Johnson, basketball player
B08141966 Halle Berry, actress
B08151769 Napoleon, Emperor of the French from 1804 to 1814 and in 1815
B08151771 Walter Scott, novelist and poet
B08151872 Sri Aurobindo, philosopher and Indian nationalist
B08151875 Samuel Coleridge-Taylor, composer
B08151892 Louis de Broglie, physicist
B08151912 Julia Child, cook and television presenter
B08151950 Anne, Princess Royal
B08161832 Wilhelm Wundt, a founder of experimental psychology
B08161845 Gabriel Lippmann, physicist
B08161888 T. E. Lawrence, "Lawrence of Arabia"
B08161920 Charles Bukowski, writer
B08161954 James Cameron, film director
B08161958 Madonna, singer
B08171786 Davy Crockett, frontiersman
B08171887 Marcus Garvey, Pan-Africanist leader
B08171893 Mae West, actress
B08171930 Ted Hughes, poet
B08171932 V. S. Naipaul, writer
B08171943 Robert De Niro, actor
B08181750 Antonio Salieri, composer
B08181830 Franz Joseph I, Emperor of Austria from 1848 to 1916
B08181922 Alain Robbe-Grillet, novelist
B08181933 Roman Polanski, film director
B08181934 Roberto Clemente, baseball player
B08181936 Robert Redford, actor and director
B08191871 Orville Wright, aviation pioneer
B08191883 Coco Chanel, fashion designer
B08191902 Ogden Nash, poet
B08191921 Gene Roddenberry, creator of Star Trek
B08191946 Bill Clinton, 42nd President of the United States
B08201778 Bernardo O'Higgins, Chilean independence leader
B08201833 Benjamin Harrison, 23rd President of the United States
B08201886 Paul Tillich, theologian
B08201890 H. P. Lovecraft, writer
B08201901 Salvatore Quasimodo, poet
B08201944 Rajiv Gandhi, Prime Minister of India
B08201948 Robert Plant, singer of Led Zeppelin
B08211567 Francis de Sales, bishop and saint
B08211765 William IV, King of the United Kingdom from 1830 to 1837
B08211789 Augustin-Louis Cauchy, mathematician
B08211872 Aubrey Beardsley, illustrator
B08211904 Count Basie, jazz pianist and bandleader
B08211936 Wilt Chamberlain, basketball player
B08211986 Usain Bolt, sprinter
B08221647 Denis Papin, physicist, inventor of the steam digester
B08221862 Claude Debussy, composer
B08221893 Dorothy Parker, writer and wit
B08221902 Leni Riefenstahl, director of Nazi propaganda films
B08221904 Deng Xiaoping, leader of China
B08221920 Ray Bradbury, writer
B08231754 Louis XVI, King of France from 1774 to 1792
B08231769 Georges Cuvier, naturalist
B08231849 William Ernest Henley, poet
B08231912 Gene Kelly, dancer and actor
B08231978 Kobe Bryant, basketball player
B08241759 William Wilberforce, campaigner against the slave trade
B08241872 Max Beerbohm, writer and caricaturist
B08241899 Jorge Luis Borges, writer
B08241947 Paulo Coelho, novelist
B08241948 Jean-Michel Jarre, composer
B08241957 Stephen Fry, actor and writer
B08251744 Johann Gottfried Herder, philosopher
B08251819 Allan Pinkerton, detective
B08251841 Emil Theodor Kocher, surgeon
B08251918 Leonard Bernstein, composer and conductor
B08251930 Sean Connery, actor
B08251958 Tim Burton, film director
B08261740 Joseph-Michel Montgolfier, balloon pioneer
B08261743 Antoine Lavoisier, chemist
B08261819 Prince Albert, consort of Queen Victoria from 1840 to 1861
B08261880 Guillaume Apollinaire, poet
B08261904 Christopher Isherwood, writer
B08261910 Mother Teresa, missionary nun
B08261914 Julio Cortázar, writer
B08261918 Katherine Johnson, NASA mathematician
B08271770 Georg Wilhelm Friedrich Hegel, philosopher
B08271871 Theodore Dreiser, novelist
B08271877 Charles Rolls, co-founder of Rolls-Royce
B08271908 Donald Bradman, cricketer
B08271908 Lyndon B. Johnson, 36th President of the United States
B08281749 Johann Wolfgang von Goethe, poet
B08281774 Elizabeth Ann Seton, first American-born saint
B08281833 Edward Burne-Jones, painter
B08281913 Robertson Davies, novelist
B08281965 Shania Twain, singer
B08291809 Oliver Wendell Holmes Sr., physician and writer
B08291862 Maurice Maeterlinck, playwright
B08291905 Dhyan Chand, field hockey player
B08291915 Ingrid Bergman, actress
B08291920 Charlie Parker, jazz saxophonist
B08291923 Richard Attenborough, actor and director
B08291936 John McCain, senator
B08291958 Michael Jackson, singer
B08301748 Jacques-Louis David, painter
B08301797 Mary Shelley, author of Frankenstein
B08301852 Jacobus van 't Hoff, chemist
B08301871 Ernest Rutherford, physicist
B08301930 Warren Buffett, investor
B0831  12 Caligula, Roman emperor from 37 to 41
B08311821 Hermann von Helmholtz, physicist and physiologist
B08311870 Maria Montessori, physician and educator
B08311908 William Saroyan, writer
B08311945 Van Morrison, singer-songwriter
B08311949 Richard Gere, actor
B08311955 Edwin Moses, hurdler
