* Anniversaries in August: well-known events on each day of the month.
* Dates from 15 October 1582 on are given in the Gregorian calendar (New
* Style), also for places that still used the Julian calendar then; earlier
* dates are given in the Julian calendar, as commonly cited. Dates before
* 45 BC are as commonly cited: Roman events in the Roman calendar of the
* time, others in the Julian calendar carried back.
* Columns: 1 S, 2-3 month, 4-5 day, 6-9 year (negative for BC), 10 blank,
* 11 on the text, at most 70 characters. Style: doc/almanac-style.md.
S08011774 Joseph Priestley isolates oxygen
S08011834 The Slavery Abolition Act takes effect in most of the British Empire
S08011944 The Warsaw Uprising begins
S08011960 Dahomey, now Benin, becomes independent
S08012008 A total solar eclipse crosses western China and Mongolia
S0802-216 Hannibal destroys a Roman army at the Battle of Cannae
S08021939 Einstein signs a letter to Roosevelt about the atomic bomb
S08021990 Iraq invades Kuwait
S08021997 The musician Fela Kuti dies in Lagos
S08031492 Christopher Columbus sets sail from Palos de la Frontera
S08031936 Jesse Owens wins the 100 metres at the Berlin Olympics
S08031958 The submarine USS Nautilus passes under the North Pole
S08031960 Niger becomes independent
S08032004 The MESSENGER probe is launched towards Mercury
S08041914 Britain declares war on Germany
S08041944 Anne Frank and her family are arrested in Amsterdam
S08041983 Thomas Sankara comes to power in Upper Volta, now Burkina Faso
S08042007 The Phoenix lander is launched towards Mars
S08042020 A huge explosion of stored ammonium nitrate devastates Beirut
S08051858 The first transatlantic telegraph cable is completed
S08051960 Upper Volta, now Burkina Faso, becomes independent
S08051962 Nelson Mandela is arrested near Howick
S08051963 The Partial Nuclear Test Ban Treaty is signed in Moscow
S08052016 The Rio de Janeiro Olympic Games open, the first in South America
S08052018 An earthquake devastates the north of Lombok in Indonesia
S08052022 The fashion designer Issey Miyake dies in Tokyo
S08061806 Francis II gives up the crown; the Holy Roman Empire ends
S08061825 Bolivia declares its independence
S08061926 Gertrude Ederle becomes the first woman to swim the English Channel
S08061945 An atomic bomb destroys Hiroshima
S08061962 Jamaica becomes independent
S08061965 President Johnson signs the Voting Rights Act
S08061991 Tim Berners-Lee publicly announces the World Wide Web project
S08062001 The novelist Jorge Amado dies in Salvador, Bahia
S08071941 Rabindranath Tagore dies in Calcutta
S08071942 US Marines land on Guadalcanal
S08071947 Thor Heyerdahl's raft Kon-Tiki reaches Polynesia
S08072021 Neeraj Chopra wins India's first Olympic athletics gold, in Tokyo
S08071960 Côte d'Ivoire becomes independent
S08071974 Philippe Petit walks a tightrope between the Twin Towers
S08071998 Bombs destroy the US embassies in Nairobi and Dar es Salaam
S08081588 The English fleet attacks the Spanish Armada off Gravelines
S08081786 Jacques Balmat and Michel Paccard reach the summit of Mont Blanc
S08081967 ASEAN is founded in Bangkok
S08082008 The Olympic Games open in Beijing
S08082023 Wildfires on Maui in Hawaii destroy the town of Lahaina
S0809 378 The Goths defeat and kill Emperor Valens at Adrianople
S08091945 An atomic bomb destroys Nagasaki
S08091965 Singapore leaves Malaysia and becomes independent
S08091974 Richard Nixon resigns; Gerald Ford becomes President
S08101792 Parisians storm the Tuileries Palace
S08101809 Quito proclaims self-government: Ecuador's first cry of independence
S08101990 The Magellan probe reaches Venus
S08111960 Chad becomes independent
S08111965 Riots break out in the Watts district of Los Angeles
S08112008 Abhinav Bindra wins India's first individual Olympic gold, in Beijing
S08112016 Fiji wins the Olympic rugby sevens, its first Olympic gold medal
S08121877 Asaph Hall discovers Deimos, the smaller moon of Mars
S08121883 The last quagga dies at the Amsterdam zoo
S08121981 IBM introduces its Personal Computer
S08121985 Japan Airlines Flight 123 crashes in the mountains of Gunma; 520 die
S08121990 Sue Hendrickson finds the skeleton of the Tyrannosaurus "Sue"
S08122015 Explosions at a chemical warehouse devastate the port of Tianjin
S08131521 Hernán Cortés captures Tenochtitlan
S08131876 Wagner's first Bayreuth Festival opens with Das Rheingold
S08131960 The Central African Republic becomes independent
S08131961 East Germany begins building the Berlin Wall
S08141900 International troops relieve the besieged legations in Beijing
S08141947 Pakistan becomes independent
S08142003 A power failure blacks out much of the northeastern US and Ontario
S08142016 Wayde van Niekerk sets a 400 metres world record in Rio de Janeiro
S08142021 An earthquake strikes southwestern Haiti, killing over 2,000
S0815 778 Basques ambush Charlemagne's rearguard at Roncevaux Pass
S08151914 The Panama Canal opens
S08151945 Emperor Hirohito announces Japan's surrender on the radio
S08151947 India becomes independent
S08151950 The Assam-Tibet earthquake shakes the eastern Himalayas
S08151960 The Republic of the Congo (Brazzaville) becomes independent
S08151969 The Woodstock festival begins
S08151975 The Hindi film Sholay opens in Indian cinemas
S08151975 Sheikh Mujibur Rahman is assassinated in Dhaka
S08152007 An earthquake near Pisco in Peru kills more than 500 people
S08161819 Cavalry charge a reform meeting in Manchester: the Peterloo Massacre
S08161896 Gold is found in the Klondike, starting a gold rush
S08161906 An earthquake devastates Valparaíso in Chile
S08161960 Cyprus becomes independent
S08161977 Elvis Presley dies at Graceland
S08162009 Usain Bolt runs 100 metres in 9.58 seconds
S08171807 Robert Fulton's steamboat Clermont starts its first voyage
S08171945 Indonesia proclaims its independence
S08171945 George Orwell's Animal Farm is published
S08171960 Gabon becomes independent
S08171987 The poet Carlos Drummond de Andrade dies in Rio de Janeiro
S08171999 An earthquake near İzmit in Turkey kills some 17,000 people
S08172008 Michael Phelps wins his eighth gold medal of the Beijing Olympics
S08181868 In an eclipse Pierre Janssen sees the spectral line later named helium
S08181920 The 19th Amendment, giving American women the vote, is ratified
S08181958 Nabokov's Lolita is published in the United States
S08181969 Jimi Hendrix closes the Woodstock festival
S0819  14 Emperor Augustus dies at Nola
S08191839 The daguerreotype process is made public in Paris
S08191960 Sputnik 5 carries the dogs Belka and Strelka into orbit and back
S08191991 Hardliners attempt a coup against Gorbachev
S08201940 Leon Trotsky is struck with an ice axe in Mexico City
S08201980 Reinhold Messner makes the first solo ascent of Everest
S08202016 Brazil wins the Olympic football gold at the Maracanã
S08211831 Nat Turner's slave rebellion begins in Virginia
S08211911 The Mona Lisa is stolen from the Louvre
S08211983 Benigno Aquino Jr. is shot dead at Manila airport
S08211986 Carbon dioxide from Lake Nyos, Cameroon, kills more than 1,700 people
S08212006 The shehnai player Bismillah Khan dies in Varanasi
S08212017 A total solar eclipse crosses the United States
S08221485 Henry Tudor defeats Richard III at the Battle of Bosworth Field
S08221851 The yacht America wins the trophy later named the America's Cup
S08221864 The first Geneva Convention is signed
S08221910 Japan and Korea sign the treaty of annexation
S08231939 Germany and the Soviet Union sign the Molotov-Ribbentrop Pact
S08231966 Lunar Orbiter 1 takes the first picture of Earth from lunar orbit
S08231989 Two million people join hands across the Baltic states: the Baltic Way
S08232023 India's Chandrayaan-3 lands near the Moon's south pole
S0824 410 The Visigoths under Alaric sack Rome
S08241572 The St Bartholomew's Day massacre of Huguenots begins in Paris
S08241814 British troops burn the White House and the Capitol in Washington
S08241991 Ukraine declares its independence
S08241995 Microsoft releases Windows 95
S08242006 Astronomers reclassify Pluto as a dwarf planet
S08251825 Uruguay declares its independence
S08251835 The New York Sun begins the "Great Moon Hoax"
S08251944 Paris is liberated
S08251958 Momofuku Ando's instant noodles go on sale in Japan
S08251989 Voyager 2 flies past Neptune
S08252020 Africa is declared free of wild poliovirus
S08261071 The Seljuks defeat the Byzantines at the Battle of Manzikert
S08261346 English longbowmen defeat the French at the Battle of Crécy
S08261789 France adopts the Declaration of the Rights of Man and of the Citizen
S08271859 Edwin Drake strikes oil at Titusville, Pennsylvania
S08271883 The volcano Krakatoa explodes
S08271896 The Anglo-Zanzibar War, the shortest war on record, is fought
S0828 430 Augustine of Hippo dies
S08281789 William Herschel discovers Saturn's moon Enceladus
S08281955 Emmett Till is murdered in Mississippi
S08281963 Martin Luther King Jr. gives his "I Have a Dream" speech
S08291526 The Ottomans defeat Hungary at the Battle of Mohács
S08291831 Michael Faraday discovers electromagnetic induction
S08291842 The Treaty of Nanking ends the First Opium War
S08291949 The Soviet Union tests its first atomic bomb
S08291976 The poet Kazi Nazrul Islam dies in Dhaka
S08292005 Hurricane Katrina strikes the Gulf Coast of the United States
S08301967 Thurgood Marshall is confirmed, the first Black Supreme Court justice
S08301999 East Timor votes for independence
S08302006 The writer Naguib Mahfouz dies in Cairo
S08311957 Malaya becomes independent
S08311962 Trinidad and Tobago becomes independent
S08311980 The Gdańsk Agreement allows the free trade union Solidarity
S08311991 Kyrgyzstan declares its independence
S08311997 Diana, Princess of Wales, dies in a car crash in Paris
