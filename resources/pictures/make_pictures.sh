#!/bin/sh
# Draws the program's pictures (simple labelled tiles, one colour per member
# family) and the order files of the image lists. Needs ImageMagick's
# "convert". Run from this folder: ./make_pictures.sh
# Each image list is a folder with list.txt (picture names in list order,
# the first is what a failed lookup shows) and one PNG per name.
set -e
cd "$(dirname "$0")"

tile() { # list name colour size label
    list=$1; name=$2; colour=$3; size=$4; label=${5:-$2}
    len=$(printf '%s' "$label" | wc -c)
    pt=$((size * 26 / 96))
    [ "$len" -gt 4 ] && pt=$((size * 20 / 96))
    [ "$len" -gt 5 ] && pt=$((size * 16 / 96))
    [ "$len" -gt 6 ] && pt=$((size * 15 / 96))
    [ "$len" -gt 9 ] && pt=$((size * 11 / 96))
    r=$((size / 7)); e=$((size - 3))
    convert -size ${size}x${size} xc:none -fill "$colour" -draw "roundrectangle 2,2,$e,$e,$r,$r" \
        -fill white -font DejaVu-Sans-Bold -pointsize "$pt" -gravity center -annotate 0 "$label" \
        -strip "$list/$name.png"
    echo "$name" >> "$list/list.txt"
}

# A module group's picture on the home page's tiles, drawn smaller than its
# 96 pixels there: its label as large as the tile takes it, whatever its
# length ("GLW1Ks" as large as "SWCs" allows).
grouptile() { # list name colour size label
    list=$1; name=$2; colour=$3; size=$4; label=${5:-$2}
    r=$((size / 7)); e=$((size - 3)); w=$((size * 86 / 96)); h=$((size * 44 / 96))
    convert -size ${size}x${size} xc:none -fill "$colour" -draw "roundrectangle 2,2,$e,$e,$r,$r" \
        \( -background none -fill white -font DejaVu-Sans-Bold -size ${w}x${h} -gravity center label:"$label" \) \
        -gravity center -composite -strip "$list/$name.png"
    echo "$name" >> "$list/list.txt"
}

# A family button's picture in the action-target picker, drawn at the size
# the button shows it (where the column is narrowed it is all the button
# shows), a little wider than high: its code in one line as large as the
# picture takes it, or in two when one would be too small to read ("GLW"
# over "1K").
familytile() { # list name colour height line [line]
    list=$1; name=$2; colour=$3; h=$4; top=$5; bottom=$6
    W=$((h * 9 / 8)); e=$((W - 2)); f=$((h - 2)); w=$((W - 2)); lh=$((h * 19 / 32)); l2=$((h * 19 / 32))
    set -- -size ${W}x${h} xc:none -fill "$colour" -draw "roundrectangle 1,1,$e,$f,4,4"
    if [ -z "$bottom" ]; then
        set -- "$@" \( -background none -fill white -font DejaVu-Sans-Condensed-Bold -kerning 1 -size ${w}x$lh \
            -gravity center label:"$top" \) -gravity center -composite
    else
        set -- "$@" \( -background none -fill white -font DejaVu-Sans-Condensed-Bold -kerning 1 -size ${w}x$l2 \
            -gravity center label:"$top" \) -gravity north -geometry +0-2 -composite \
            \( -background none -fill white -font DejaVu-Sans-Condensed-Bold -kerning 1 -size ${w}x$l2 \
            -gravity center label:"$bottom" \) -gravity south -geometry +0-2 -composite
    fi
    convert "$@" -strip "$list/$name.png"
    echo "$name" >> "$list/list.txt"
}

# A position of a multi-part box (SWC-41 is output 1 of an SWC-4): the box's
# code above and the position's number below, each as large as its half
# takes it (the code in narrow letters: "PB6X6L" is long), so that both stay
# readable where the lists show the picture at half its size.
position() { # list name colour size code number
    list=$1; name=$2; colour=$3; size=$4; code=$5; nr=$6
    r=$((size / 7)); e=$((size - 3)); w=$((size * 90 / 96))
    convert -size ${size}x${size} xc:none -fill "$colour" -draw "roundrectangle 2,2,$e,$e,$r,$r" \
        \( -background none -fill white -font DejaVu-Sans-Condensed-Bold -size ${w}x$((size * 38 / 96)) -gravity center label:"$code" \) \
        -gravity north -geometry +0+$((size * 6 / 96)) -composite \
        \( -background none -fill white -font DejaVu-Sans-Bold -size ${w}x$((size * 46 / 96)) -gravity center label:"$nr" \) \
        -gravity south -geometry +0+$((size * 4 / 96)) -composite -strip "$list/$name.png"
    echo "$name" >> "$list/list.txt"
}

# The add-member screen's tiles: a module of the family colour with its
# label and, for a module with channels, one slot per channel; a partial
# picture (a position of a box) lights the slot of that position.
module() { # list name colour label [slots [lit]]; a label may hold one \n
    list=$1; name=$2; colour=$3; label=$4; slots=${5:-0}; lit=${6:-0}
    s=128
    longest=$(printf '%s' "$label" | sed 's/\\n/\n/g' | awk '{ if (length($0) > m) m = length($0) } END { print m }')
    pt=26; [ "$longest" -gt 5 ] && pt=20; [ "$longest" -gt 7 ] && pt=16; [ "$longest" -gt 9 ] && pt=13
    top=50; [ "$slots" -gt 0 ] && top=30
    case $label in *\\n*) [ "$pt" -gt 20 ] && pt=20; top=$((top - 14)); [ "$slots" -gt 0 ] && top=18 ;; esac
    set -- -size ${s}x${s} xc:none -fill "$colour" -draw "roundrectangle 4,4,123,123,20,20" \
        -fill 'rgba(255,255,255,0.16)' -draw "roundrectangle 4,4,123,58,20,20"
    if [ "$slots" -gt 0 ]; then
        gap=6; w=$(( (s - 28 - (slots - 1) * gap) / slots )); [ $w -gt 24 ] && w=24
        total=$(( slots * w + (slots - 1) * gap )); x=$(( (s - total) / 2 )); i=1
        while [ $i -le "$slots" ]; do
            fill='rgba(255,255,255,0.5)'; [ "$i" -eq "$lit" ] && fill='#ffd54a'
            set -- "$@" -fill "$fill" -draw "roundrectangle $x,78,$((x + w)),104,5,5"
            x=$((x + w + gap)); i=$((i + 1))
        done
    fi
    convert "$@" -fill white -font DejaVu-Sans-Bold -pointsize $pt -gravity north -annotate +0+$top "$label" \
        -strip "$list/$name.png"
    echo "$name" >> "$list/list.txt"
}

arrow() { # list name colour up|down
    if [ "$4" = up ]; then pts="64,22 102,62 78,62 78,106 50,106 50,62 26,62"
    else pts="64,106 102,66 78,66 78,22 50,22 50,66 26,66"; fi
    convert -size 128x128 xc:none -fill "$3" -draw "roundrectangle 4,4,123,123,20,20" \
        -fill white -draw "polygon $pts" -strip "$1/$2.png"
    echo "$2" >> "$1/list.txt"
}

# A symbol on a tile: white shapes drawn with ImageMagick's -draw primitives
# on a 48 x 48 tile of the given colour (no font: the symbols must not
# depend on a glyph the installed fonts may lack).
symbol() { # list name colour draw...
    list=$1; name=$2; colour=$3; shift 3
    convert -size 48x48 xc:none -fill "$colour" -draw "roundrectangle 2,2,45,45,6,6" "$@" -strip "$list/$name.png"
    echo "$name" >> "$list/list.txt"
}

# A drawing on a tile, for a picture that every language shows alike: white
# strokes given on a 64 x 64 grid, scaled to the tile's size.
drawing() { # list name colour size, then the drawing's -draw arguments
    list=$1; name=$2; colour=$3; size=$4; shift 4
    e=$((size - 3)); r=$((size / 7)); k=$(awk "BEGIN { print $size / 64 }")
    convert -size ${size}x${size} xc:none -fill "$colour" -draw "roundrectangle 2,2,$e,$e,$r,$r" \
        -affine "$k,0,0,$k,0,0" -fill none -stroke white -strokewidth 3 "$@" -strip "$list/$name.png"
    echo "$name" >> "$list/list.txt"
}
house() { # list name colour size: the keypad's house, the app's "Huis Algemeen"
    drawing "$@" -draw "line 10,30 32,10" -draw "line 32,10 54,30" -draw "line 16,25 16,54" -draw "line 48,25 48,54" \
        -draw "line 16,54 48,54" -draw "rectangle 27,38 37,54"
}

family() { # colour of a module picture by its name
    case $1 in
        SWC*|S4P6*|SWQ*|PW2*|PW4*|RFJ*|P_1|P_2) echo '#1f5fa8' ;;
        GLW1K|GLQ*|GLJ|DMX|RGBW*|ana_) echo '#d9801a' ;;
        PQN*|PB6X6L*|OPT4|in_|ir_) echo '#2e8b45' ;;
        MVD|QTH|PHQ|ANQ|HCQ|AN10V|VSN) echo '#138a8a' ;;
        QPT|QPM|HQI) echo '#6b3fa0' ;;
        AKQ|AKJ|AQP|XKP|EID) echo '#b03030' ;;
        QNV|QAX|QAD|QAJ24|NuVoP|SonosP|HGQ) echo '#b0407a' ;;
        RolAf|RolOp|Rolluik) echo '#3a7bd5' ;;
        RTC|HVQ|CJ8|QSX) echo '#4a6075' ;;
        LNQ*|PSU24|AppLogo) echo '#203a5c' ;;
        *) echo '#707070' ;;
    esac
}

rm -rf ilModules ilIcns ilFlanks ilModGroups ilModGroupsThumbs ilInstallers ilLogo ilZAV ilTouchMob ilKPD ilHQI ilTiles ilFamilies
mkdir ilModules ilIcns ilFlanks ilModGroups ilModGroupsThumbs ilInstallers ilLogo ilZAV ilTouchMob ilKPD ilHQI ilTiles ilFamilies

tile ilModules NoImage '#9a9a9a' 96 '?'
for n in SWC SWC-4 SWC-41 SWC-42 SWC-43 SWC-44 SWC-45 S4P6 S4P61 S4P62 S4P63 S4P64 S4P65 \
         S4P6R S4P6R1 S4P6R2 S4P6R3 S4P6R4 S4P6R5 GLW1K GLJ GLQ GLQ1 GLQ2 GLQ3 GLQ4 \
         PQN2 PQN4 PQN6 RolAf RolOp Rolluik PB6X6L PB6X6L1 PB6X6L2 PB6X6LB PB6X6LL \
         SWQ SWQ1 SWQ2 SWQ3 SWQ4 PW2 PW21 PW22 PW23 PW24 PW4 PW41 PW42 PW43 PW44 RFJ RFJ1 RFJ2 RFJ3 RFJ4 \
         VirtM MVD AKQ QTH QPT QPM XKP PHQ RTC ANQ HGQ QNV QAX VSN DMX Link QAD QAJ24 OPT4 QMBR NuVoP \
         QSX CJ8 HQI HCQ AN10V HVQ AQP AKJ RGBW EID RGBW_DMX ana_ in_ ir_ P_1 P_2 SonosP LNQ LNQ-2 PSU24 AppLogo; do
    case $n in
        SWC-4[1-5]|S4P6[1-5]|S4P6R[1-5]|GLQ[1-4]|SWQ[1-4]|PW2[1-4]|PW4[1-4]|RFJ[1-4]|PB6X6L[12])
            position ilModules "$n" "$(family "$n")" 96 "${n%?}" "${n#"${n%?}"}" ;;
        *) tile ilModules "$n" "$(family "$n")" 96 ;;
    esac
done

tile ilIcns NoImage '#9a9a9a' 48 '?'
for n in PIC DataInsert DataDelete Download Upload Save-48 Clock Connected Disconnected BellOn BellOff Music RGB \
         Thermo AndIcon OrIcon LoopIcon On Off Dim Settings Help Info Warning Refresh; do
    tile ilIcns "$n" '#35506e' 48
done
# Symbols of the editors' buttons and states.
icn='#35506e'
# The where-used search: a magnifying glass, not the English word.
drawing ilIcns Search "$icn" 48 -draw "circle 27,27 27,42" -strokewidth 7 -draw "line 38,38 52,52"
symbol ilIcns DataSheet "$icn" -fill white -draw "polygon 13,7 29,7 36,14 36,41 13,41" \
    -fill "$icn" -draw "polygon 29,7 29,14 36,14" -stroke "$icn" -strokewidth 2 \
    -draw "line 17,20 32,20" -draw "line 17,26 32,26" -draw "line 17,32 27,32"
symbol ilIcns Locked '#b03030' -fill none -stroke white -strokewidth 4 -draw "ellipse 24,20 8,9 180,360" \
    -draw "line 16,20 16,24" -draw "line 32,20 32,24" -stroke none -fill white -draw "roundrectangle 11,22 37,41 3,3" \
    -fill '#b03030' -draw "circle 24,30 24,33" -draw "rectangle 23,31 25,37"
symbol ilIcns Unlocked '#2e8b45' -fill none -stroke white -strokewidth 4 -draw "ellipse 30,14 8,8 180,360" \
    -draw "line 38,14 38,24" -stroke none -fill white -draw "roundrectangle 8,22 34,41 3,3" \
    -fill '#2e8b45' -draw "circle 21,30 21,33" -draw "rectangle 20,31 22,37"
symbol ilIcns Key "$icn" -fill white -draw "circle 15,24 15,33" -draw "rectangle 22,22 41,27" \
    -draw "rectangle 35,27 38,33" -draw "rectangle 29,27 32,31" -fill "$icn" -draw "circle 13,24 13,27"
symbol ilIcns Print "$icn" -fill white -draw "rectangle 15,8 33,18" -draw "roundrectangle 7,17 41,33 3,3" \
    -draw "rectangle 15,29 33,41" -fill "$icn" -draw "rectangle 17,31 31,39" -fill white \
    -draw "rectangle 19,33 29,34" -draw "rectangle 19,36 27,37"
symbol ilIcns DimUp '#d9801a' -fill white -draw "polygon 24,9 40,36 8,36"
symbol ilIcns DimDn '#d9801a' -fill white -draw "polygon 24,39 40,12 8,12"
symbol ilIcns DimUpNo '#9a9a9a' -fill white -draw "polygon 24,9 40,36 8,36"
symbol ilIcns DimDnNo '#9a9a9a' -fill white -draw "polygon 24,39 40,12 8,12"
symbol ilIcns DMX '#d9801a' -fill white -draw "roundrectangle 8,14 40,34 3,3" -fill '#d9801a' \
    -draw "circle 15,24 15,27" -draw "circle 24,24 24,27" -draw "circle 33,24 33,27"
symbol ilIcns RGBW '#2b2b2b' -fill '#e53935' -draw "circle 16,16 16,23" -fill '#43a047' -draw "circle 32,16 32,23" \
    -fill '#1e88e5' -draw "circle 16,32 16,39" -fill white -draw "circle 32,32 32,39"

for n in Los In InLos kort lang puls ReactPuls ReactSet ReactReset ReactLed ReactLedInvers; do
    tile ilFlanks "$n" '#2e8b45' 48
done

# A family picture says the code of its first module, as the codes read
# the same in every language ("Sensors" and "Audios" would not).
for n in Audios MVDs CJ8s GLW1Ks PQNs ir_s AKQs SWCs RTCs Sensors QSXs HQIs QTHs; do
    c=$(family "${n%s}")
    case $n in Sensors) l=PHQs ;; Audios) l=QAXs ;; *) l=$n ;; esac
    grouptile ilModGroups "$n" "$c" 96 "$l"
    tile ilModGroupsThumbs "$n" "$c" 32 "$l"
done

tile ilInstallers Private '#555555' 96
tile ilLogo Korvanel '#203a5c' 96
tile ilLogo Korvanel-48 '#203a5c' 48 Korvanel
tile ilLogo Korvanel-32 '#203a5c' 32 K
tile ilLogo LantronixLogo '#6a6a6a' 96 LAN
# The home bar's logo, drawn at the size the bar shows it: the maker's
# initial, as large as the tile takes it.
convert -size 24x24 xc:none -fill '#203a5c' -draw "roundrectangle 1,1,22,22,4,4" \
    \( -background none -fill white -font DejaVu-Sans-Bold -size 18x18 -gravity center label:K \) \
    -gravity center -composite -strip ilLogo/Korvanel-24.png
echo Korvanel-24 >> ilLogo/list.txt

for n in Lamp LampDim RolAf RolOp Poort TV; do tile ilZAV "$n" '#6b3fa0' 64; done
# The app's glyphs, in the order of the catalogue's imgToucMobList (the
# picture at position i belongs to name i; 0 is "Geen Afbeelding").
i=0
while IFS= read -r label; do
    [ -z "$label" ] && continue
    name="icoon_$(echo "$label" | tr 'A-Z -' 'a-z__')"
    # The house is what a new page of the app shows: drawn, as its name
    # would be Dutch on every screen and too small to read.
    if [ $i -eq 0 ]; then tile ilTouchMob "$name" '#9a9a9a' 64 ' '
    elif [ "$label" = "Huis Algemeen" ]; then house ilTouchMob "$name" '#1f5fa8' 64
    else tile ilTouchMob "$name" '#1f5fa8' 64 "$label"; fi
    i=$((i + 1))
done <<'LIST'
Geen Afbeelding
Lamp
Stopcontact
GaragePoort Open
Audio
Rolluik Op
Rolluik Neer
Dimmer
Sfeer
Pijl Op
Pijl Neer
Sfeer Opname
Camera
Alarm
Aan-Uit
Verwarming
Ventilator
Wasmachine
Droogkast
Bel
Alles uit
Kookplaat
Sfeer Koken
Sfeer TV-kijken
Sfeer Romantisch
Sfeer Ontbijt
Sfeer Eten
Sfeer Bezoek
Afwasmachine
Airco
Deur
Dimmer Neer
Dimmer Op
Garagepoort Dicht
Hekken Dicht
Hekken Open
Help
Muziek
Opslaan
Pomp
Raam Dicht
Raam Open
Schuifpoort Open
Schuifpoort Dicht
Sfeer Party
Status
Zonnescherm Dicht
Zonnescherm Open
Badkamer
Berging
Bureau
Dressing
Eetkamer
Garage
Huis Algemeen
Inkom
Kelder
Keuken
Klok
Living
Magazijn
Poolhouse
Slaapkamer
Terras
Tuin
Vergaderzaal
Wasplaats
WC
Wasplaats
Winkel
Zolder
LIST

# The touchscreen's glyphs, in the order of the catalogue's imgHQIList.
while IFS= read -r label; do
    [ -z "$label" ] && continue
    tile ilHQI "$(echo "$label" | tr ' ' '_')" '#6b3fa0' 48 "$label"
done <<'LIST'
Led
Afwasmachine
Airco
Alarm
Alles uit
Bezoek
Camera
Deur
Diner
Droogkast
Hek dicht
Hek open
Huis
Koken
Kookplaat
Lamp
Lamp dim
On_Off
Ontbijt
Party
Pijl af
Pijl op
Poort
Rol af
Rol op
Romantisch
Stopcontact
TV
Ventilator
Verwarming
Wasmachine
Zonwering in
Zonwering uit
LIST
# The keypad's output pictures: a drawing each, no word (the screens name
# them in the language shown).
kpd() { n=$1; shift; drawing ilKPD "$n" '#b03030' 64 "$@"; }
kpd Door -draw "rectangle 20,10 44,54" -fill white -draw "circle 38,33 38,35"
kpd Garage -draw "line 10,28 32,12" -draw "line 32,12 54,28" -draw "line 10,28 10,54" -draw "line 54,28 54,54" -draw "line 18,36 46,36" -draw "line 18,43 46,43" \
    -draw "line 18,50 46,50"
kpd Gate -draw "line 10,20 54,20" -draw "line 10,50 54,50" -draw "line 14,14 14,54" -draw "line 25,14 25,54" \
    -draw "line 36,14 36,54" -draw "line 47,14 47,54"
house ilKPD House '#b03030' 64

# The add-member screen: one picture per tile (named as the tile without
# "img"), the positions of the multi-part boxes, and the shutter arrows.
tile ilTiles NoImage '#9a9a9a' 128 '?'
relay='#1f5fa8'; dim='#d9801a'; input='#2e8b45'; sensor='#138a8a'; access='#b03030'; display='#6b3fa0'
other='#4a6075'; audio='#b0407a'; soft='#707070'
while read -r name colour label slots; do
    [ -z "$name" ] && continue
    eval "c=\$$colour"
    module ilTiles "$name" "$c" "$(printf '%s' "$label" | tr '~' ' ')" "$slots"
done <<'LIST'
SWC1R relay SWC-1R 1
SWC4R relay SWC-4R 4
S4P6 relay S4P6 5
S4P6R relay S4P6-R 5
SWQ relay SWQ 4
PW2 relay PW2 4
PW4 relay PW4 4
RFJ relay RFJ 4
P_1 relay Vintrelais 1
P_2 relay Relaiskaart 6
Ana dim Glw5K 5
GLJ dim GLJ 1
GLW1K010V dim GLW1K\n0-10V 1
GLW1K110V dim GLW1K\n1-10V 1
GLW3001K dim GLW300\n1K 1
GLWLED1KRL dim GLW-LED\nRL 1
GLWLED1KRC dim GLW-LED\nRC 1
GLQ dim GLQ 4
DMX dim DMX 3
RGBW dim RGBW 4
RGBW_DMX dim RGBW\nDMX 4
PQN2 input PQN2 2
PQN4 input PQN4 4
PQN6 input PQN6 6
PB6X6L input PB6X6L 6
In_ input In_ 4
Ir_ input IR 0
AN10V input AN10V 0
VSN1224 input VSN\n12-24V 0
VSN230 input VSN\n230V 0
VSN400 input VSN\n400V 0
MVD sensor MVD 0
MVDPL sensor MVD-PL 0
MVDHydro sensor MVD\nHydro 0
MVDIP54 sensor MVD\nIP54 0
QTH sensor QTH 0
HCQ sensor HCQ 0
HVQ sensor HVQ 0
PHQ sensor PHQ 0
ANQ sensor ANQ 0
AKQI access AKQ-I 0
AKQ access AKQ 0
XKP access XKP 0
AKJ access AKJ 0
AQP access AQP 0
EID access EID 0
HQI display HQI 0
QPT display QPT 0
QPM display QPM 0
RTC other RTC 0
CJ8 other CJ8 0
QSX other QSX 0
QAJ24 audio QAJ24 0
QAX audio QAX 0
QAD audio QAD 0
QNV audio QNV 0
LIST
# The players and the software member are drawn: their names under the
# tiles say in the chosen language what they are.
drawing ilTiles NuvoP "$audio" 128 -fill white -draw "ellipse 22,46 7,5 0,360" -draw "ellipse 44,42 7,5 0,360" \
    -draw "line 28,46 28,16" -draw "line 50,42 50,12" -draw "polygon 28,14 50,10 50,17 28,21"
drawing ilTiles SonosPlayer "$audio" 128 -draw "roundrectangle 19,8 45,56 4,4" -draw "circle 32,40 32,49" \
    -draw "circle 32,21 32,25"
drawing ilTiles VirtM "$soft" 128 -draw "rectangle 10,12 54,42" -draw "line 32,42 32,50" -draw "line 22,52 42,52" \
    -draw "line 24,20 18,27" -draw "line 18,27 24,34" -draw "line 40,20 46,27" -draw "line 46,27 40,34" -draw "line 35,19 29,35"
for box in SWC4R:SWC-4R:4 S4P6:S4P6:5 S4P6R:S4P6-R:5 SWQ:SWQ:4 PW2:PW2:4 PW4:PW4:4 RFJ:RFJ:4; do
    # module() sets name, label, i ... of its own: keep these apart.
    bname=${box%%:*}; rest=${box#*:}; blabel=${rest%%:*}; bn=${rest#*:}
    pos=1
    while [ $pos -le "$bn" ]; do module ilTiles "$bname$pos" "$relay" "$blabel" "$bn" "$pos"; pos=$((pos + 1)); done
done
arrow ilTiles RolOp '#3a7bd5' up
arrow ilTiles RolAf '#3a7bd5' down

# The picker's family buttons, 36 x 32 pixels: the module codes; the
# software member and the shutters drawn (their names are words of one
# language) on a square tile, as wide as the others.
familytile ilFamilies NoImage '#9a9a9a' 32 '?'
for f in SWC GLW1K:GLW:1K SDim:S:Dim QTH QPM MVD DMX HQI; do
    n=${f%%:*}; rest=${f#"$n"}; rest=${rest#:}
    case $rest in
        *:*) familytile ilFamilies "$n" "$(family "$n")" 32 "${rest%%:*}" "${rest#*:}" ;;
        *) familytile ilFamilies "$n" "$(family "$n")" 32 "$n" ;;
    esac
done
drawing ilFamilies VirtM "$(family VirtM)" 32 -draw "rectangle 10,12 54,42" -draw "line 32,42 32,50" \
    -draw "line 22,52 42,52" -draw "line 24,20 18,27" -draw "line 18,27 24,34" -draw "line 40,20 46,27" \
    -draw "line 46,27 40,34"
drawing ilFamilies Rolluik "$(family Rolluik)" 32 -draw "rectangle 12,10 52,54" -draw "line 12,20 52,20" \
    -draw "line 12,29 52,29" -draw "line 12,38 52,38" -draw "line 12,47 52,47"
mogrify -background none -gravity center -extent 36x32 ilFamilies/VirtM.png ilFamilies/Rolluik.png
