/*
 * ORQ 通信协议 下位机示例代码 / device-side example implementation (C99).
 * See ORQ_DT.h for how to port it.
 */
#include "ORQ_DT.h"

#include <stddef.h>

/* Receive states in the order a frame's bytes arrive. RX_SUM is handled as the switch's default
   case. */
enum { RX_HEAD1, RX_HEAD2, RX_FN, RX_LEN, RX_DATA, RX_SUM };

/* Writes big-endian: 0x1234 becomes 12 34. It returns the next free byte so calls can chain. */
uint8_t *ORQ_DT_Put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)(v & 0xFFu);
    return p + 2;
}

uint8_t *ORQ_DT_Put32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)((v >> 16) & 0xFFu);
    p[2] = (uint8_t)((v >> 8) & 0xFFu);
    p[3] = (uint8_t)(v & 0xFFu);
    return p + 4;
}

uint16_t ORQ_DT_Get16(const uint8_t *p)
{
    return (uint16_t)(((uint16_t)p[0] << 8) | p[1]);
}

/* The inverse of ORQ_DT_Put32: bytes 00 00 01 02 read as 0x102. */
uint32_t ORQ_DT_Get32(const uint8_t *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

/* Resets only the receive parser. The write callback, user pointer and handlers are not touched
   here. */
void ORQ_DT_Init(orq_dt_t *dt)
{
    dt->rx_state = RX_HEAD1;
    dt->rx_fn = 0;
    dt->rx_len = 0;
    dt->rx_pos = 0;
    dt->rx_sum = 0;
}

/* Sends AA AA fn len payload sum, len + 5 bytes in a single write call. The sum is the low 8 bits
   of every byte before it: for fn 0x05 with no payload, AA+AA+05+00 = 0x159, which sends 0x59.
   Oversized payloads send nothing. */
void ORQ_DT_SendFrame(orq_dt_t *dt, uint8_t fn, const uint8_t *payload, uint8_t len)
{
    uint8_t frame[ORQ_MAX_REPORT_PAYLOAD + 5];
    uint8_t sum = 0;
    uint8_t i;
    if (len > ORQ_MAX_REPORT_PAYLOAD) {
        return; /* the station rejects longer report frames */
    }
    frame[0] = 0xAA;
    frame[1] = 0xAA;
    frame[2] = fn;
    frame[3] = len;
    for (i = 0; i < len; i++) {
        frame[4 + i] = payload[i];
    }
    for (i = 0; i < (uint8_t)(4 + len); i++) {
        sum = (uint8_t)(sum + frame[i]);
    }
    frame[4 + len] = sum;
    dt->write(dt->user, frame, (uint16_t)(len + 5));
}

/* 9 bytes: the hardware type, then four big-endian 16-bit versions. */
void ORQ_DT_SendVer(orq_dt_t *dt, uint8_t hw_type, uint16_t hw_ver, uint16_t sw_ver, uint16_t protocol_ver,
                    uint16_t bootloader_ver)
{
    uint8_t p[9];
    uint8_t *q = p;
    *q++ = hw_type;
    q = ORQ_DT_Put16(q, hw_ver);
    q = ORQ_DT_Put16(q, sw_ver);
    q = ORQ_DT_Put16(q, protocol_ver);
    (void)ORQ_DT_Put16(q, bootloader_ver);
    ORQ_DT_SendFrame(dt, ORQ_FN_VER, p, sizeof p);
}

/* 12 bytes. Signed values go out as two's complement, so a roll of -1 is sent as FF FF. */
void ORQ_DT_SendStatus(orq_dt_t *dt, int16_t rol, int16_t pit, int16_t yaw, int32_t alt, uint8_t fly_model,
                       uint8_t armed)
{
    uint8_t p[12];
    uint8_t *q = p;
    q = ORQ_DT_Put16(q, (uint16_t)rol);
    q = ORQ_DT_Put16(q, (uint16_t)pit);
    q = ORQ_DT_Put16(q, (uint16_t)yaw);
    q = ORQ_DT_Put32(q, (uint32_t)alt);
    *q++ = fly_model;
    *q = armed;
    ORQ_DT_SendFrame(dt, ORQ_FN_STATUS, p, sizeof p);
}

/* 18 bytes: three axes each of acc, gyro and mag, in that order. */
void ORQ_DT_SendSenser(orq_dt_t *dt, const int16_t acc[3], const int16_t gyro[3], const int16_t mag[3])
{
    uint8_t p[18];
    uint8_t *q = p;
    int i;
    for (i = 0; i < 3; i++) q = ORQ_DT_Put16(q, (uint16_t)acc[i]);
    for (i = 0; i < 3; i++) q = ORQ_DT_Put16(q, (uint16_t)gyro[i]);
    for (i = 0; i < 3; i++) q = ORQ_DT_Put16(q, (uint16_t)mag[i]);
    ORQ_DT_SendFrame(dt, ORQ_FN_SENSER, p, sizeof p);
}

void ORQ_DT_SendRcData(orq_dt_t *dt, const uint16_t ch[10])
{
    uint8_t p[20];
    uint8_t *q = p;
    int i;
    for (i = 0; i < 10; i++) q = ORQ_DT_Put16(q, ch[i]);
    ORQ_DT_SendFrame(dt, ORQ_FN_RCDATA, p, sizeof p);
}

/* 16 bytes: status, satellite count, 32-bit lat and lng, then three 16-bit values. */
void ORQ_DT_SendGps(orq_dt_t *dt, uint8_t sta, uint8_t svn, int32_t lat, int32_t lng, int16_t alt, int16_t yaw,
                    int16_t spd)
{
    uint8_t p[16];
    uint8_t *q = p;
    *q++ = sta;
    *q++ = svn;
    q = ORQ_DT_Put32(q, (uint32_t)lat);
    q = ORQ_DT_Put32(q, (uint32_t)lng);
    q = ORQ_DT_Put16(q, (uint16_t)alt);
    q = ORQ_DT_Put16(q, (uint16_t)yaw);
    (void)ORQ_DT_Put16(q, (uint16_t)spd);
    ORQ_DT_SendFrame(dt, ORQ_FN_GPSDATA, p, sizeof p);
}

void ORQ_DT_SendPower(orq_dt_t *dt, uint16_t voltage, uint16_t current)
{
    uint8_t p[4];
    (void)ORQ_DT_Put16(ORQ_DT_Put16(p, voltage), current);
    ORQ_DT_SendFrame(dt, ORQ_FN_POWER, p, sizeof p);
}

void ORQ_DT_SendMoto(orq_dt_t *dt, const int16_t moto[8])
{
    uint8_t p[16];
    uint8_t *q = p;
    int i;
    for (i = 0; i < 8; i++) q = ORQ_DT_Put16(q, (uint16_t)moto[i]);
    ORQ_DT_SendFrame(dt, ORQ_FN_MOTO, p, sizeof p);
}

void ORQ_DT_SendSenser2(orq_dt_t *dt, int32_t alt_bar, uint16_t alt_csb)
{
    uint8_t p[6];
    (void)ORQ_DT_Put16(ORQ_DT_Put32(p, (uint32_t)alt_bar), alt_csb);
    ORQ_DT_SendFrame(dt, ORQ_FN_SENSER2, p, sizeof p);
}

void ORQ_DT_SendFlyModel(orq_dt_t *dt, const uint8_t modes[9])
{
    ORQ_DT_SendFrame(dt, ORQ_FN_FLY_MODEL, modes, 9);
}

/* k selects one of six consecutive codes, 1 to 6; k = 3 sends ORQ_FN_PID1 + 2. Any other k sends
   nothing. */
void ORQ_DT_SendPid(orq_dt_t *dt, uint8_t k, const uint16_t v[9])
{
    uint8_t p[18];
    uint8_t *q = p;
    int i;
    if (k < 1 || k > 6) {
        return;
    }
    for (i = 0; i < 9; i++) q = ORQ_DT_Put16(q, v[i]);
    ORQ_DT_SendFrame(dt, (uint8_t)(ORQ_FN_PID1 + k - 1), p, sizeof p);
}

/* Echoes the code and checksum of a received frame so the station can compare them with what it
   sent. */
void ORQ_DT_SendCheck(orq_dt_t *dt, uint8_t fn, uint8_t sum)
{
    uint8_t p[2];
    p[0] = fn;
    p[1] = sum;
    ORQ_DT_SendFrame(dt, ORQ_FN_CHECK, p, sizeof p);
}

void ORQ_DT_SendBootReply(orq_dt_t *dt, uint8_t code, uint8_t data1, uint16_t data2)
{
    uint8_t p[4];
    p[0] = code;
    p[1] = data1;
    (void)ORQ_DT_Put16(p + 2, data2);
    ORQ_DT_SendFrame(dt, ORQ_FN_BOOT_REPLY, p, sizeof p);
}

void ORQ_DT_SendBootVerdict(orq_dt_t *dt, uint8_t image_ok)
{
    ORQ_DT_SendBootReply(dt, ORQ_BOOT_REPLY_VERIFY, image_ok ? 1u : 0u, 0u);
}

/* Reflected CRC-16 with polynomial 0xA001. The caller passes the running value, so data can be fed
   in pieces: each call continues where the last one stopped. */
uint16_t ORQ_DT_Crc16Arc(uint16_t crc, const uint8_t *data, uint32_t len)
{
    uint32_t i;
    int bit;
    for (i = 0; i < len; ++i) {
        crc ^= data[i];
        for (bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? (uint16_t)((crc >> 1) ^ 0xA001u) : (uint16_t)(crc >> 1);
        }
    }
    return crc;
}

void ORQ_DT_SendUser(orq_dt_t *dt, uint8_t index, const uint8_t *payload, uint8_t len)
{
    if (index < 1 || index > 10) {
        return;
    }
    ORQ_DT_SendFrame(dt, (uint8_t)(ORQ_FN_USER1 + index - 1), payload, len);
}

/* Reports which commands are confirmed: the six PID writes, CMD1, and an IAP frame whose first
   big-endian word is ORQ_BOOT_ENTER. */
static int needs_check(const orq_dt_frame_t *f)
{
    if (f->fn >= ORQ_CMD_PID1 && f->fn <= ORQ_CMD_PID1 + 5u) return 1;
    if (f->fn == ORQ_CMD_CMD1) return 1;
    if (f->fn == ORQ_CMD_IAP && f->len >= 2 && ORQ_DT_Get16(f->payload) == ORQ_BOOT_ENTER) return 1;
    return 0;
}

void ORQ_DT_Dispatch(orq_dt_t *dt, const orq_dt_frame_t *f)
{
    const int good = f->sum_rx == f->sum_calc;
    const orq_dt_handlers_t *on = &dt->on;
    int i;

    /* Firmware data frames go to the bootloader whatever their checksum. */
    if (f->fn == ORQ_CMD_FW_DATA) {
        /* The handler gets the frame itself, so it can judge the checksum. The first two bytes
           become a big-endian word and the rest is the data. */
        if (on->fw_data && f->len >= 2) {
            on->fw_data(dt, f, ORQ_DT_Get16(f->payload), f->payload + 2, (uint8_t)(f->len - 2));
        }
        return;
    }
    if (good) {
        /* A known code that is too short matches no branch and reaches `other`. A frame with a bad
           checksum reaches no handler at all. */
        if (f->fn == ORQ_CMD_CMD1 && f->len >= 1) {
            if (on->calibrate) on->calibrate(dt, f->payload[0]);
        } else if (f->fn == ORQ_CMD_CMD2 && f->len >= 1) {
            if (on->request) on->request(dt, f->payload[0]);
        } else if (f->fn == ORQ_CMD_RCDATA && f->len >= 20) {
            uint16_t ch[10];
            for (i = 0; i < 10; i++) ch[i] = ORQ_DT_Get16(f->payload + 2 * i);
            if (on->rc) on->rc(dt, ch);
        } else if (f->fn >= ORQ_CMD_PID1 && f->fn <= ORQ_CMD_PID1 + 5u && f->len >= 18) {
            uint16_t v[9];
            for (i = 0; i < 9; i++) v[i] = ORQ_DT_Get16(f->payload + 2 * i);
            if (on->pid) on->pid(dt, (uint8_t)(f->fn - ORQ_CMD_PID1 + 1u), v);
        } else if (f->fn == ORQ_CMD_CAMERA) {
            if (on->camera) on->camera(dt, f->payload, f->len);
        } else if (f->fn == ORQ_CMD_IAP && f->len >= 2) {
            if (on->boot) on->boot(dt, ORQ_DT_Get16(f->payload), f->payload + 2, (uint8_t)(f->len - 2));
        } else if (on->other) {
            on->other(dt, f);
        }
    }
    /* Confirm after acting, so the station reads back what is stored. */
    if (needs_check(f)) {
        /* Sent even when the checksum failed. The echoed sum is then the one computed here, so the
           station sees the mismatch. */
        ORQ_DT_SendCheck(dt, f->fn, f->sum_calc);
    }
}

/* Takes one byte at a time and keeps its position between calls. A complete frame is handed on as
   its checksum byte arrives. */
void ORQ_DT_RxByte(orq_dt_t *dt, uint8_t b)
{
    switch (dt->rx_state) {
    case RX_HEAD1:
        if (b == 0xAA) {
            dt->rx_sum = b;
            dt->rx_state = RX_HEAD2;
        }
        break;
    case RX_HEAD2:
        /* Received frames start AA AF, while ORQ_DT_SendFrame starts its frames AA AA. */
        if (b == 0xAF) {
            dt->rx_sum = (uint8_t)(dt->rx_sum + b);
            dt->rx_state = RX_FN;
        } else if (b != 0xAA) {
            /* Staying in RX_HEAD2 on a repeated AA lets AA AA AF still synchronise. */
            dt->rx_state = RX_HEAD1; /* a second AA may still start a frame */
        }
        break;
    case RX_FN:
        dt->rx_fn = b;
        dt->rx_sum = (uint8_t)(dt->rx_sum + b);
        dt->rx_state = RX_LEN;
        break;
    case RX_LEN:
        dt->rx_len = b;
        dt->rx_pos = 0;
        dt->rx_sum = (uint8_t)(dt->rx_sum + b);
        /* A zero length skips straight to the checksum byte. */
        dt->rx_state = b > 0 ? RX_DATA : RX_SUM;
        break;
    case RX_DATA:
        dt->rx_buf[dt->rx_pos++] = b;
        dt->rx_sum = (uint8_t)(dt->rx_sum + b);
        if (dt->rx_pos >= dt->rx_len) dt->rx_state = RX_SUM;
        break;
    /* The frame is passed on whether or not the sums match. payload points into rx_buf, which the
       next frame overwrites, so a handler must copy anything it keeps. */
    default: { /* RX_SUM */
        orq_dt_frame_t f;
        f.fn = dt->rx_fn;
        f.len = dt->rx_len;
        f.payload = dt->rx_buf;
        f.sum_rx = b;
        f.sum_calc = dt->rx_sum;
        /* The parser is reset before the callback, so it is ready for the next frame whatever the
           handler does. */
        dt->rx_state = RX_HEAD1;
        /* A frame handler replaces ORQ_DT_Dispatch entirely, confirmations included. */
        if (dt->on.frame) {
            dt->on.frame(dt, &f);
        } else {
            ORQ_DT_Dispatch(dt, &f);
        }
        break;
    }
    }
}
