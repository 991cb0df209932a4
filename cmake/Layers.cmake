# The layers of src/: one static library tevo_<folder> a folder, each building
# on the folders it names here and on nothing else. The build links each library
# to the libraries of its folders, and the layering test (CheckLayering.cmake)
# rejects an include of a folder not named here, so a call or an include that
# reaches upwards fails. A new folder of src/ gets a line here.
#
# tevo_layers: every folder, each after the folders it builds on.
# tevo_layer_<folder>: the folders it builds on.
set(tevo_layers dates state calendars rules library front)
set(tevo_layer_dates)
set(tevo_layer_state dates)
set(tevo_layer_calendars dates)
set(tevo_layer_rules calendars dates)
set(tevo_layer_library rules state dates)
set(tevo_layer_front calendars rules library state dates)
