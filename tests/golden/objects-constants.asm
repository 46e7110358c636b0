ship_colours:
    .byte 000, 000, 000, 000, 000, 000, 000, 128, 128, 128

.label ship_count = 10
.label ship_background = 0
.label ship_multicolour1 = 0
.label ship_multicolour2 = 0
.label ship_object_0 = 1
.label ship_object_0_columns = 2
.label ship_object_0_rows = 1
.label ship_object_1 = 3
.label ship_object_1_columns = 1
.label ship_object_1_rows = 2
.label ship_object_2 = 6
.label ship_object_2_columns = 2
.label ship_object_2_rows = 2

ship_colours:
    !byte 000, 000, 000, 000, 000, 000, 000, 128, 128, 128

ship_count = 10
ship_background = 0
ship_multicolour1 = 0
ship_multicolour2 = 0
ship_object_0 = 1
ship_object_0_columns = 2
ship_object_0_rows = 1
ship_object_1 = 3
ship_object_1_columns = 1
ship_object_1_rows = 2
ship_object_2 = 6
ship_object_2_columns = 2
ship_object_2_rows = 2

ship_colours:
    .byte 000, 000, 000, 000, 000, 000, 000, 128, 128, 128

ship_count = 10
ship_background = 0
ship_multicolour1 = 0
ship_multicolour2 = 0
ship_object_0 = 1
ship_object_0_columns = 2
ship_object_0_rows = 1
ship_object_1 = 3
ship_object_1_columns = 1
ship_object_1_rows = 2
ship_object_2 = 6
ship_object_2_columns = 2
ship_object_2_rows = 2

ship_colours:
    .byte 000, 000, 000, 000, 000, 000, 000, 128, 128, 128

ship_count = 10
ship_background = 0
ship_multicolour1 = 0
ship_multicolour2 = 0
ship_object_0 = 1
ship_object_0_columns = 2
ship_object_0_rows = 1
ship_object_1 = 3
ship_object_1_columns = 1
ship_object_1_rows = 2
ship_object_2 = 6
ship_object_2_columns = 2
ship_object_2_rows = 2

ship_colours:
    .byte   0,   0,   0,   0,   0,   0,   0, 128, 128, 128

ship_count = 10
ship_background = 0
ship_multicolour1 = 0
ship_multicolour2 = 0
ship_object_0 = 1
ship_object_0_columns = 2
ship_object_0_rows = 1
ship_object_1 = 3
ship_object_1_columns = 1
ship_object_1_rows = 2
ship_object_2 = 6
ship_object_2_columns = 2
ship_object_2_rows = 2

ship_colours:
    .byte 000, 000, 000, 000, 000, 000, 000, 128, 128, 128

ship_count = 10
ship_background = 0
ship_multicolour1 = 0
ship_multicolour2 = 0
ship_object_0 = 1
ship_object_0_columns = 2
ship_object_0_rows = 1
ship_object_1 = 3
ship_object_1_columns = 1
ship_object_1_rows = 2
ship_object_2 = 6
ship_object_2_columns = 2
ship_object_2_rows = 2

